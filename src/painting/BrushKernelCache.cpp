#include "painting/BrushKernelCache.h"

#include "painting/FloatEquality.h"

pcl::KernelFilter s_brushKernel;
BrushSettings s_brushKernelSettings;

pcl::KernelFilter& SetBrushKernel( pcl::KernelFilter& built )
{
   s_brushKernel.Coefficients() = std::move( built.Coefficients() );
   s_brushKernel.Name() = std::move( built.Name() );
   s_brushKernel.SetFlipped( built.IsFlipped() );
   built.Coefficients() = pcl::KernelFilter::coefficient_matrix();
   built.Name().clear();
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

BrushKernelWeights AcquireBrushKernel( const BrushSettings& dab )
{
   if ( IsStale( dab ) )
   {
      pcl::KernelFilter built = dab.CreateKernel();
      SetBrushKernel( built );
      s_brushKernelSettings = dab;
   }
   const int radius = s_brushKernelSettings.size;
   const auto& coefficients = s_brushKernel.Coefficients();
   // A dab of radius 0 covers its centre pixel only, weighted by the centre of
   // the 3 × 3 radius-0 kernel (the opacity), not by its corner.
   const float* weights = coefficients.Begin();
   if ( radius == 0 )
      weights += coefficients.NumberOfElements() / 2;
   return { radius, weights };
}
