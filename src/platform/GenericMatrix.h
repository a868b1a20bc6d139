/*
 * Stores a rows × cols matrix row-major in one vector held by shared_ptr. Copies share that
 * vector, and every non-const access goes through EnsureUnique, which copies the vector first when
 * another matrix holds it.
 */
#pragma once

#include "platform/Error.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace pcl
{

// A rows × cols matrix kept in one contiguous row-major block, shared by
// copies until one of them writes.
template <typename T>
class GenericMatrix
{
public:
   GenericMatrix() = default;

   GenericMatrix( T value, int rows, int cols )
   {
      // Negative sizes are rejected, while zero rows or columns give an empty matrix backed by a
      // zero-length vector.
      if ( rows < 0 || cols < 0 )
         throw Error( "Invalid matrix dimensions." );
      m_rows = rows;
      m_cols = cols;
      m_data = std::make_shared<std::vector<T>>( size_t( rows ) * size_t( cols ), value );
   }

   int Rows() const { return m_rows; }
   int Cols() const { return m_cols; }
   size_t NumberOfElements() const { return size_t( m_rows ) * size_t( m_cols ); }
   bool IsEmpty() const { return m_rows <= 0 || m_cols <= 0; }

   const T* Begin() const { return m_data ? m_data->data() : nullptr; }
   T* Begin()
   {
      EnsureUnique();
      return m_data ? m_data->data() : nullptr;
   }
   const T* End() const { return Begin() + NumberOfElements(); }
   T* End() { return Begin() + NumberOfElements(); }

   // Reads the shared vector directly, without copying; the non-const overload goes through Begin
   // and so unshares first.
   const T& operator()( int row, int col ) const { return ( *m_data )[size_t( row ) * m_cols + col]; }
   T& operator()( int row, int col ) { return Begin()[size_t( row ) * m_cols + col]; }

   GenericMatrix& operator*=( T factor )
   {
      for ( T* p = Begin(), *end = End(); p != end; ++p )
         *p *= factor;
      return *this;
   }

   void EnsureUnique()
   {
      // For example, after B = A, B *= 2 copies the vector before scaling, so A keeps its values.
      if ( m_data && m_data.use_count() > 1 )
         m_data = std::make_shared<std::vector<T>>( *m_data );
   }

   bool SharesDataWith( const GenericMatrix& other ) const { return m_data && m_data == other.m_data; }

private:
   int m_rows = 0;
   int m_cols = 0;
   std::shared_ptr<std::vector<T>> m_data;
};

} // namespace pcl
