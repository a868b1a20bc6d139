#pragma once

#include "platform/GenericMatrix.h"

#include <string>
#include <utility>

namespace pcl
{

// A convolution kernel: a square matrix of single-precision coefficients, a
// name and a flipped flag.
class KernelFilter
{
public:
   using coefficient_matrix = GenericMatrix<float>;

   KernelFilter() = default;
   explicit KernelFilter( coefficient_matrix coefficients, std::string name = std::string() )
      : m_coefficients( std::move( coefficients ) ), m_name( std::move( name ) )
   {
   }
   virtual ~KernelFilter() = default;

   KernelFilter( const KernelFilter& ) = default;
   KernelFilter& operator=( const KernelFilter& ) = default;
   KernelFilter( KernelFilter&& ) = default;
   KernelFilter& operator=( KernelFilter&& ) = default;

   const coefficient_matrix& Coefficients() const { return m_coefficients; }
   coefficient_matrix& Coefficients() { return m_coefficients; }
   int Size() const { return m_coefficients.Rows(); }
   bool IsEmpty() const { return m_coefficients.IsEmpty(); }

   const std::string& Name() const { return m_name; }
   std::string& Name() { return m_name; }

   bool IsFlipped() const { return m_flipped; }
   void SetFlipped( bool flipped ) { m_flipped = flipped; }

protected:
   coefficient_matrix m_coefficients;
   std::string m_name;
   bool m_flipped = false;
};

// A kernel whose coefficients fall off from 1 at the centre to epsilon at the
// distance (size − 1)/2, along the curve exp(−r^k / (k σ^k)) with shape k,
// optionally stretched by ratio and rotated by theta (radians).
class VariableShapeFilter : public KernelFilter
{
public:
   VariableShapeFilter( int size, float shape, float epsilon = 0.01f, float ratio = 1.0f, float theta = 0.0f,
                        std::string name = std::string() );
};

} // namespace pcl
