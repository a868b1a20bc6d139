#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace pcl
{

// A reference-counted, copy-on-write array. Copies and assignments share one
// block of elements; the first writer through a non-const accessor (or an
// explicit EnsureUnique) receives a private copy, so a write through one array
// never shows in another. Clearing or removing from a shared array leaves the
// shared block to its other holders.
//
// Positions are zero-based indices. Non-const Begin, End, At and operator[]
// make the data unique first, since they hand out writable addresses; the
// const ones only read.
template <typename T>
class Array
{
public:
   using size_type = std::size_t;
   using iterator = T*;
   using const_iterator = const T*;

   Array() = default;

   Array( const Array& other ) : m_data( other.m_data )
   {
      if ( m_data != nullptr )
         ++m_data->referenceCount;
   }

   Array( Array&& other ) noexcept : m_data( std::exchange( other.m_data, nullptr ) )
   {
   }

   ~Array()
   {
      Release();
   }

   Array& operator =( const Array& other )
   {
      if ( other.m_data != m_data )
      {
         if ( other.m_data != nullptr )
            ++other.m_data->referenceCount;
         Release();
         m_data = other.m_data;
      }
      return *this;
   }

   Array& operator =( Array&& other ) noexcept
   {
      if ( &other != this )
      {
         Release();
         m_data = std::exchange( other.m_data, nullptr );
      }
      return *this;
   }

   size_type Length() const noexcept
   {
      return ( m_data != nullptr ) ? m_data->items.size() : 0;
   }

   bool IsEmpty() const noexcept
   {
      return Length() == 0;
   }

   // True when no other array shares this array's elements.
   bool IsUnique() const noexcept
   {
      return m_data == nullptr || m_data->referenceCount == 1;
   }

   // True when both arrays share the same block of elements.
   bool IsAliasOf( const Array& other ) const noexcept
   {
      return m_data != nullptr && m_data == other.m_data;
   }

   // Gives this array private elements, copied from the shared ones.
   void EnsureUnique()
   {
      if ( !IsUnique() )
      {
         Data* copy = new Data( m_data->items );
         Release();
         m_data = copy;
      }
   }

   // Empties this array; shared elements stay with their other holders.
   void Clear() noexcept
   {
      Release();
   }

   // Inserts count copies of value before the element at position
   // (position == Length() appends).
   void Insert( size_type position, const T& value, size_type count = 1 )
   {
      if ( count == 0 )
         return;
      // value may live in this array: copy it before the elements move.
      T copy( value );
      if ( m_data == nullptr )
         m_data = new Data;
      else
         EnsureUnique();
      std::vector<T>& items = m_data->items;
      if ( position >= items.size() )
      {
         // Appending: grow geometrically, then construct the new elements in
         // place.
         if ( items.capacity() - items.size() < count )
            items.reserve( std::max( items.size() + count, 2 * items.capacity() ) );
         std::fill_n( std::back_inserter( items ), count, copy );
      }
      else
         items.insert( items.begin() + position, count, copy );
   }

   void Add( const T& value )
   {
      Insert( Length(), value, 1 );
   }

   // Removes count elements starting at position; elements past the end are
   // ignored.
   void Remove( size_type position, size_type count = 1 )
   {
      size_type length = Length();
      if ( position >= length || count == 0 )
         return;
      EnsureUnique();
      size_type last = ( count < length - position ) ? position + count : length;
      m_data->items.erase( m_data->items.begin() + position, m_data->items.begin() + last );
   }

   iterator Begin()
   {
      EnsureUnique();
      return ( m_data != nullptr ) ? m_data->items.data() : nullptr;
   }

   iterator End()
   {
      return Begin() + Length();
   }

   const_iterator Begin() const noexcept
   {
      return ( m_data != nullptr ) ? m_data->items.data() : nullptr;
   }

   const_iterator End() const noexcept
   {
      return Begin() + Length();
   }

   // Unchecked element access.
   T& At( size_type index )
   {
      return Begin()[index];
   }

   const T& At( size_type index ) const noexcept
   {
      return Begin()[index];
   }

   T& operator []( size_type index )
   {
      return At( index );
   }

   const T& operator []( size_type index ) const noexcept
   {
      return At( index );
   }

   // Range-for support.
   iterator begin() { return Begin(); }
   iterator end() { return End(); }
   const_iterator begin() const noexcept { return Begin(); }
   const_iterator end() const noexcept { return End(); }

private:
   struct Data
   {
      Data() = default;
      explicit Data( const std::vector<T>& source ) : items( source ) {}

      std::atomic<std::size_t> referenceCount{ 1 };
      std::vector<T> items;
   };

   Data* m_data = nullptr;

   void Release() noexcept
   {
      if ( m_data != nullptr )
      {
         if ( --m_data->referenceCount == 0 )
            delete m_data;
         m_data = nullptr;
      }
   }
};

} // namespace pcl
