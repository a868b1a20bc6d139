#pragma once

// The kernel of the dabs of one brush at one radius on a rectangle of pixels
// (DirectDabs, GeneralDabs), and the runs of its rows.
//
// Ordinarily it is the process-wide cached kernel with its runs, acquired
// once for all the dabs. A kernel of more than largeKernelCoefficients is
// instead prepared for each dab when the dab is painted: the cached kernel
// when it already is this brush's, or when the kernel is at most
// partialKernelRatio times the dab's part on the pixels (then built and
// cached as for any dab); otherwise just that part, built for the dab and
// kept for the following dabs whose parts it covers, which leaves the cache
// as it was. So a dab costs, in time and in memory, at most a few times what
// it paints, however large its radius; and the coefficients where it paints
// are the same either way.

#include "module/BrushRecords.h"
#include "painting/BrushKernelCache.h"
#include "painting/BrushKernelPart.h"
#include "painting/DabWindow.h"
#include "painting/KernelRuns.h"

#include <algorithm>
#include <cstdint>
#include <utility>

// Kernels up to this many coefficients (radius 511) are always whole: every
// unscaled brush's among them.
inline constexpr int64_t largeKernelCoefficients = int64_t( 1 ) << 20;

// A large kernel is built whole for a dab whose part on the pixels holds at
// least 1 / partialKernelRatio of it. The smallest kernel of a dab that covers a
// W × H image has W² + H² ≥ 2·W·H coefficients: from there on a dab builds
// its part only, and its cost stays flat however large it grows.
inline constexpr int64_t partialKernelRatio = 2;

template <class Classify>
class DabKernel
{
public:
   // The kernel of dabs of these settings (size being the radius painted)
   // that paint only within bounds; classify gives the kinds of the runs.
   // A kernel that is not large is acquired here, whatever the bounds.
   DabKernel( const BrushSettings& dab, KernelRunsKind kind, const Classify& classify, const IndexRect& bounds )
      : m_dab( dab ), m_kind( kind ), m_classify( classify ), m_bounds( bounds ),
        m_perDab( IsLarge( dab.size ) )
   {
      if ( m_perDab )
         return;
      m_weights = AcquireBrushKernel( m_dab );
      if ( !PaintsNothing() )
         m_runs = &AcquireKernelRuns( m_kind, m_dab, m_weights, m_classify );
   }

   // Whether no dab paints a pixel: the bounds are empty or the radius
   // negative.
   bool PaintsNothing() const { return m_bounds.IsEmpty() || m_dab.size < 0; }

   // Whether the kernel is prepared for each dab: dabs are then painted one
   // at a time, each right after its Window().
   bool IsPreparedPerDab() const { return m_perDab; }

   // The window of the dab centred on centre, clipped to the bounds; empty
   // when it paints nothing. When the kernel is prepared per dab, this
   // prepares it for this dab.
   DabWindow Window( const SequenceEntry& centre )
   {
      if ( PaintsNothing() )
         return DabWindow();
      if ( m_perDab && !PrepareFor( centre ) )
         return DabWindow();
      return DabWindow::Clip( centre, m_weights, m_bounds );
   }

   // The runs of the kernel of the last window.
   const KernelRuns& Runs() const { return *m_runs; }

private:
   // The kernel's side is 2R + 1; a large kernel has more than
   // largeKernelCoefficients coefficients.
   static bool IsLarge( int32_t radius ) { return SideExceeds( radius, largeKernelCoefficients ); }

   // Whether (2R + 1)² > limit, for a limit of at least 1, without
   // overflow.
   static bool SideExceeds( int32_t radius, int64_t limit )
   {
      const int64_t side = 2 * int64_t( radius ) + 1;
      return side > 0 && side > limit / side;
   }

   // The rectangle of the kernel, columns and rows of its coefficients,
   // that the dab at centre paints within the bounds.
   IndexRect PartOn( const SequenceEntry& centre ) const
   {
      const int64_t side = 2 * int64_t( m_dab.size ) + 1;
      const int64_t windowLeft = int64_t( centre.x ) - m_dab.size;
      const int64_t windowTop = int64_t( centre.y ) - m_dab.size;
      const IndexRect window{ windowLeft, windowTop, windowLeft + side, windowTop + side };
      return window.Intersection( m_bounds ).Moved( -windowLeft, -windowTop );
   }

   // Prepares the kernel of the dab at centre; false when it paints nothing.
   bool PrepareFor( const SequenceEntry& centre )
   {
      const IndexRect part = PartOn( centre );
      if ( part.IsEmpty() )
         return false;
      if ( IsBrushKernelCached( m_dab ) || !SideExceeds( m_dab.size, partialKernelRatio * part.Area() ) )
      {
         m_weights = AcquireBrushKernel( m_dab );
         m_runs = &AcquireKernelRuns( m_kind, m_dab, m_weights, m_classify );
         return true;
      }
      if ( !m_part.Rect().Contains( part ) )
         BuildPart( part );
      m_weights = m_part.Weights();
      m_runs = &m_partRuns;
      return true;
   }

   // Replaces the part kept by the given one; the one kept before is
   // released first, so that two are never held at once.
   void BuildPart( const IndexRect& rect )
   {
      m_part = BrushKernelPart();
      m_partRuns = KernelRuns();
      BrushKernelPart part( m_dab, rect );
      KernelRuns runs;
      runs.Build( part.Weights(), m_classify );
      m_part = std::move( part );
      m_partRuns = std::move( runs );
   }

   BrushSettings m_dab;
   KernelRunsKind m_kind;
   Classify m_classify;
   IndexRect m_bounds;
   bool m_perDab;
   BrushKernelWeights m_weights;
   const KernelRuns* m_runs = nullptr;
   BrushKernelPart m_part;
   KernelRuns m_partRuns;
};
