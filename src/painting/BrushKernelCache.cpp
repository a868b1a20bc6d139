/*
 * Keeps a single brush kernel for the whole process, with a generation counter that SetBrushKernel
 * advances on each install.
 */
#include "painting/BrushKernelCache.h"

#include "painting/FloatEquality.h"

pcl::KernelFilter s_brushKernel;
BrushSettings s_brushKernelSettings;

namespace
{
uint64_t s_brushKernelGeneration = 0;
}

uint64_t BrushKernelGeneration()
{
   return s_brushKernelGeneration;
}

pcl::KernelFilter& SetBrushKernel( pcl::KernelFilter& built )
{
   s_brushKernel.Coefficients() = std::move( built.Coefficients() );
   s_brushKernel.Name() = std::move( built.Name() );
   s_brushKernel.SetFlipped( built.IsFlipped() );
   // Empties the given filter's matrix and name explicitly, so it holds nothing whatever the moves
   // left in it.
   built.Coefficients() = pcl::KernelFilter::coefficient_matrix();
   built.Name().clear();
   ++s_brushKernelGeneration;
   return s_brushKernel;
}

namespace
{

bool IsStale( const BrushSettings& dab )
{
   return s_brushKernel.IsEmpty() || s_brushKernelSettings.size != dab.size
          || !EqualOrNaN( s_brushKernelSettings.softness, dab.softness )
          || !EqualOrNaN( s_brushKernelSettings.opacity, dab.opacity );
}

} // namespace

BrushKernelWeights WeightsOf( const pcl::KernelFilter& kernel, int radius )
{
   const auto& coefficients = kernel.Coefficients();
   const float* weights = coefficients.Begin();
   if ( radius == 0 )
      weights += coefficients.NumberOfElements() / 2;
   return BrushKernelWeights::Whole( radius, weights );
}

BrushKernelWeights AcquireBrushKernel( const BrushSettings& dab )
{
   if ( IsStale( dab ) )
   {
      pcl::KernelFilter built = dab.CreateKernel();
      SetBrushKernel( built );
      // Recorded only after SetBrushKernel, so a CreateKernel that throws leaves the cache
      // unchanged.
      s_brushKernelSettings = dab;
   }
   return WeightsOf( s_brushKernel, s_brushKernelSettings.size );
}

bool IsBrushKernelCached( const BrushSettings& dab )
{
   return !IsStale( dab );
}
