#pragma once

// The painting runs of a brush kernel: each kernel row split once, when the
// kernel is new, into runs of weights of one kind (for the direct painter:
// full strength, steep blend or plain blend; for the general painter: any
// weight that paints), the untouched weights left out. A dab's window only
// cuts the runs of its rows to its columns, instead of classifying every
// weight again.

#include "module/BrushRecords.h"
#include "painting/BrushKernelCache.h"
#include "painting/DabWindow.h"
#include "painting/FloatEquality.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// Columns [begin, end) of a kernel row, all of one kind.
struct KernelRun
{
   int begin;
   int end;
   int kind;
};

class KernelRuns
{
public:
   // Splits every row of the kernel (of the part of it held); classify(w)
   // gives the kind of a weight, 0 for one that leaves its pixel untouched.
   // Rows and columns count from the part's first.
   template <class Classify>
   void Build( const BrushKernelWeights& kernel, const Classify& classify )
   {
      const int n = kernel.columns;
      m_runs.clear();
      m_rowStarts.assign( 1, 0 );
      for ( int row = 0; row < kernel.rows; ++row )
      {
         const float* weights = kernel.weights + int64_t( row ) * n;
         for ( int begin = 0; begin < n; )
         {
            const int kind = classify( weights[begin] );
            int end = begin + 1;
            while ( end < n && classify( weights[end] ) == kind )
               ++end;
            if ( kind != 0 )
               m_runs.push_back( { begin, end, kind } );
            begin = end;
         }
         m_rowStarts.push_back( m_runs.size() );
      }
   }

   // Calls paint(kind, offset, count) for the runs of window row row, cut
   // to the window's columns; offset counts from the window's first column.
   template <class Paint>
   void ForEachRun( const DabWindow& window, int row, const Paint& paint ) const
   {
      const int kernelRow = window.kernelRow + row;
      const int first = window.kernelColumn;
      const int last = first + window.width;
      for ( size_t r = m_rowStarts[kernelRow]; r < m_rowStarts[kernelRow + 1]; ++r )
      {
         const KernelRun& run = m_runs[r];
         if ( run.begin >= last )
            break;
         const int begin = std::max( run.begin, first );
         const int end = std::min( run.end, last );
         if ( begin < end )
            paint( run.kind, begin - first, end - begin );
      }
   }

   // The window columns [begin, end) from the first to the last weight of
   // window row row that paints; begin == end when none does.
   std::pair<int, int> PaintedSpan( const DabWindow& window, int row ) const
   {
      const int kernelRow = window.kernelRow + row;
      const int first = window.kernelColumn;
      const int last = first + window.width;
      int begin = last, end = first;
      for ( size_t r = m_rowStarts[kernelRow]; r < m_rowStarts[kernelRow + 1]; ++r )
      {
         const KernelRun& run = m_runs[r];
         if ( run.end > first && run.begin < last )
         {
            begin = std::min( begin, std::max( run.begin, first ) );
            end = std::max( end, std::min( run.end, last ) );
         }
      }
      return begin < end ? std::pair( begin - first, end - first ) : std::pair( 0, 0 );
   }

private:
   std::vector<KernelRun> m_runs;
   std::vector<size_t> m_rowStarts;
};

// Which classification a table of runs was built with.
enum class KernelRunsKind
{
   painting,     // weights that paint, for the general painter
   directWhite,  // the direct painter's classes for a white brush
   directBlack   // and for a black one
};

// The runs of the kernel just acquired for these settings (its size being
// the radius painted), built with classify when the kernel is not the one
// they were last built for. One table per kind, like the kernel itself
// kept for the one thread that paints dabs at a time.
template <class Classify>
const KernelRuns& AcquireKernelRuns( KernelRunsKind kind, const BrushSettings& dab, const BrushKernelWeights& kernel,
                                     const Classify& classify );

namespace detail
{

// The table of one kind and the kernel it was built for: by settings, and
// by the installed kernel's generation and weights, since a kernel may be
// replaced by another of the same settings (even at the same address).
struct KernelRunsEntry
{
   KernelRuns runs;
   bool valid = false;
   int radius = 0;
   float softness = 0;
   float opacity = 0;
   const float* weights = nullptr;
   uint64_t generation = 0;

   bool IsFor( const BrushSettings& dab, const BrushKernelWeights& kernel ) const
   {
      return valid && radius == kernel.radius && EqualOrNaN( softness, dab.softness )
             && EqualOrNaN( opacity, dab.opacity ) && weights == kernel.weights
             && generation == BrushKernelGeneration();
   }
};

inline KernelRunsEntry& KernelRunsOfKind( KernelRunsKind kind )
{
   static KernelRunsEntry entries[3];
   return entries[int( kind )];
}

} // namespace detail

template <class Classify>
const KernelRuns& AcquireKernelRuns( KernelRunsKind kind, const BrushSettings& dab, const BrushKernelWeights& kernel,
                                     const Classify& classify )
{
   detail::KernelRunsEntry& entry = detail::KernelRunsOfKind( kind );
   if ( !entry.IsFor( dab, kernel ) )
   {
      entry.valid = false;
      entry.runs.Build( kernel, classify );
      entry.weights = kernel.weights;
      entry.generation = BrushKernelGeneration();
      entry.radius = kernel.radius;
      entry.softness = dab.softness;
      entry.opacity = dab.opacity;
      entry.valid = true;
   }
   return entry.runs;
}
