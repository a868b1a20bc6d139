#pragma once

namespace pcl
{

// A complex sample: the real part followed by the imaginary part. Trivial, so
// that pixel storage is not initialised on allocation.
template <typename T>
struct Complex
{
   T re;
   T im;

   T Real() const { return re; }
   T Imag() const { return im; }

   friend bool operator==( const Complex&, const Complex& ) = default;
};

} // namespace pcl
