/*
 * Passes short texts and open descriptors between processes over a sequenced-packet socket with
 * sendmsg and recvmsg, the descriptors travelling as one SCM_RIGHTS control message. Sender and
 * receiver use the same limits, so a message the sender accepts fits the receiver's buffers.
 * ReceiveSocketMessage waits with WaitReadable, then takes the descriptors into FileDescriptor
 * objects before judging the message, so any it drops are closed.
 */
#include "files/SocketMessages.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>

namespace corvane_host
{

namespace
{

constexpr std::size_t textLimit = 16 * 1024;
constexpr std::size_t descriptorLimit = 8;

// Room for the control message that carries up to descriptorLimit descriptors.
union ControlRoom
{
   cmsghdr header;
   // The union gives the byte room the alignment of cmsghdr, as CMSG_FIRSTHDR expects.
   char room[CMSG_SPACE( descriptorLimit * sizeof( int ) )];
};

} // namespace

Readiness WaitReadable( int socket, int milliseconds )
{
   using Clock = std::chrono::steady_clock;
   // The deadline is fixed once, so waits interrupted by signals do not lengthen the whole.
   const Clock::time_point end = Clock::now() + std::chrono::milliseconds( milliseconds );
   for ( ;; )
   {
      int left = -1;
      if ( milliseconds >= 0 )
         left = int( std::max<long>( 0, std::chrono::duration_cast<std::chrono::milliseconds>( end - Clock::now() )
                                           .count() ) );
      pollfd waited = { socket, POLLIN, 0 };
      const int ready = poll( &waited, 1, left );
      if ( ready > 0 )
         return Readiness::Readable;
      if ( ready == 0 )
         return Readiness::TimedOut;
      if ( errno != EINTR )
         return Readiness::Failed;
   }
}

namespace
{

// The descriptors a received message carried, each owned.
std::vector<FileDescriptor> CarriedDescriptors( msghdr& message )
{
   std::vector<FileDescriptor> descriptors;
   for ( cmsghdr* control = CMSG_FIRSTHDR( &message ); control != nullptr; control = CMSG_NXTHDR( &message, control ) )
      if ( control->cmsg_level == SOL_SOCKET && control->cmsg_type == SCM_RIGHTS )
      {
         // For two descriptors of 4 bytes, cmsg_len minus CMSG_LEN(0) is 8, giving a count of 2.
         const std::size_t count = ( control->cmsg_len - CMSG_LEN( 0 ) ) / sizeof( int );
         for ( std::size_t i = 0; i < count; ++i )
         {
            int descriptor = -1;
            // Copied byte by byte, as CMSG_DATA need not be aligned for int.
            std::memcpy( &descriptor, CMSG_DATA( control ) + i * sizeof( int ), sizeof( int ) );
            descriptors.emplace_back( descriptor );
         }
      }
   return descriptors;
}

} // namespace

bool SendSocketMessage( int socket, const std::string& text, const std::vector<int>& descriptors )
{
   if ( text.size() > textLimit || descriptors.size() > descriptorLimit )
      return false;
   iovec part = { const_cast<char*>( text.data() ), text.size() };
   msghdr message = {};
   message.msg_iov = &part;
   message.msg_iovlen = 1;
   ControlRoom control = {};
   if ( !descriptors.empty() )
   {
      message.msg_control = control.room;
      // Only the space for the descriptors sent is declared, not the whole room.
      message.msg_controllen = CMSG_SPACE( descriptors.size() * sizeof( int ) );
      cmsghdr* header = CMSG_FIRSTHDR( &message );
      header->cmsg_level = SOL_SOCKET;
      header->cmsg_type = SCM_RIGHTS;
      header->cmsg_len = CMSG_LEN( descriptors.size() * sizeof( int ) );
      std::memcpy( CMSG_DATA( header ), descriptors.data(), descriptors.size() * sizeof( int ) );
   }
   for ( ;; )
   {
      // MSG_NOSIGNAL turns a gone peer into EPIPE, a false result, instead of SIGPIPE.
      const ssize_t sent = sendmsg( socket, &message, MSG_NOSIGNAL );
      if ( sent >= 0 )
         return std::size_t( sent ) == text.size();
      if ( errno != EINTR )
         return false;
   }
}

std::optional<SocketMessage> ReceiveSocketMessage( int socket, int milliseconds )
{
   if ( WaitReadable( socket, milliseconds ) != Readiness::Readable )
      return std::nullopt;
   std::string text( textLimit, '\0' );
   iovec part = { text.data(), text.size() };
   msghdr message = {};
   message.msg_iov = &part;
   message.msg_iovlen = 1;
   ControlRoom control = {};
   message.msg_control = control.room;
   message.msg_controllen = sizeof( control.room );
   ssize_t received = 0;
   // Received descriptors come close-on-exec, so children started later do not inherit them.
   while ( ( received = recvmsg( socket, &message, MSG_CMSG_CLOEXEC ) ) < 0 )
      if ( errno != EINTR )
         return std::nullopt;
   SocketMessage result{ {}, CarriedDescriptors( message ) };
   // An empty message is how a closed peer reads on a sequenced-packet socket.
   if ( received == 0 && result.descriptors.empty() )
      return std::nullopt;
   if ( ( message.msg_flags & ( MSG_TRUNC | MSG_CTRUNC ) ) != 0 )
   {
      // Dropping the descriptors closes them, and the text stays empty.
      result.descriptors.clear();
      return result;
   }
   text.resize( std::size_t( received ) );
   result.text = std::move( text );
   return result;
}

} // namespace corvane_host
