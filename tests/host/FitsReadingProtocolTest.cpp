// The words the host and the reader process exchange: each request and
// answer reads back as it was written, number included, and a text that is
// not one of them, or carries more, is none.

#include "imagefiles/reading/ReadingProtocol.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>

namespace
{

namespace fits_reader = corvane_host::fits_reader;
using fits_reader::Answer;
using fits_reader::Request;

TEST( FitsReadingProtocolTest, RequestsReadBackWithTheirNumbers )
{
   // A path may hold line breaks: it is the rest of the request.
   const std::optional<Request> read = fits_reader::ParseRequest( fits_reader::ReadRequest( 7, "crash", "a\nb.fits" ) );
   ASSERT_TRUE( read );
   EXPECT_EQ( read->kind, Request::Kind::Read );
   EXPECT_EQ( read->number, 7u );
   EXPECT_EQ( read->fault, "crash" );
   EXPECT_EQ( read->path, "a\nb.fits" );
   // The largest 64-bit unsigned number: a request's number must read back across its whole range,
   // with nothing lost or wrapped.
   const std::optional<Request> kill = fits_reader::ParseRequest( fits_reader::KillRequest( 18446744073709551615u ) );
   ASSERT_TRUE( kill );
   EXPECT_EQ( kill->kind, Request::Kind::Kill );
   EXPECT_EQ( kill->number, 18446744073709551615u );
}

TEST( FitsReadingProtocolTest, AnswersReadBackWithTheirNumbers )
{
   struct Case
   {
      std::string text;
      Answer::Kind kind;
      std::string why;
      corvane_host::ChildEnd end;
   };
   // EndedAnswer takes a wait status as waitpid gives it: 2 << 8 is an exit with code 2, read back
   // as { false, 2 }, while SIGKILL in the low bits is an end by that signal, read back as { true,
   // SIGKILL }.
   const Case cases[] = {
      { fits_reader::StartedAnswer( 3 ), Answer::Kind::Started, "", {} },
      { fits_reader::ErrorAnswer( 3, "the reader is busy" ), Answer::Kind::Error, "the reader is busy", {} },
      { fits_reader::EndedAnswer( 3, 2 << 8 ), Answer::Kind::Ended, "", { false, 2 } },
      { fits_reader::EndedAnswer( 3, SIGKILL ), Answer::Kind::Ended, "", { true, SIGKILL } },
   };
   for ( const Case& c : cases )
   {
      SCOPED_TRACE( c.text );
      // ASSERT_TRUE stops this case before an empty optional is dereferenced below.
      const std::optional<Answer> answer = fits_reader::ParseAnswer( c.text );
      ASSERT_TRUE( answer );
      EXPECT_EQ( answer->kind, c.kind );
      EXPECT_EQ( answer->number, 3u );
      EXPECT_EQ( answer->why, c.why );
      EXPECT_EQ( answer->end.bySignal, c.end.bySignal );
      EXPECT_EQ( answer->end.number, c.end.number );
   }
}

TEST( FitsReadingProtocolTest, OtherTextsAreNeitherRequestsNorAnswers )
{
   // Refused requests: a read without its empty line or path, a number that is missing, not a
   // number, signed or followed by more, a kill with a trailing blank or line break, and an
   // answer's word.
   for ( const char* text : { "", "read 1", "read 1\ncrash", "read\n\npath", "read x\n\npath", "read 1 2\n\npath",
                              "kill", "kill -1", "kill +1", "kill 1 ", "kill 1 2", "kill 1\n", "started 1" } )
      EXPECT_FALSE( fits_reader::ParseRequest( text ) ) << text;
   // Refused answers lack parts or carry extra or misplaced words, and a request such as "kill 1"
   // is not an answer either.
   for ( const char* text : { "", "started", "started 1 2", "started -1", "error 1", "error 1 ", "ended 1",
                              "ended 1 status", "ended 1 exited 0", "ended 1 status 0 more", "kill 1" } )
      EXPECT_FALSE( fits_reader::ParseAnswer( text ) ) << text;
}

} // namespace
