#pragma once

namespace pcl
{

// The host's sample conversion tables: entry i of the 8-bit table holds i/255,
// entry i of the 16-bit table holds i/65535. The module receives them from the
// host when it is initialised ("Global/GetPixelTraitsLUT") and only reads them.
struct PixelTraitsLUT
{
   const double* uint8ToDouble = nullptr;   // 256 entries
   const double* uint16ToDouble = nullptr;  // 65536 entries
};

// The tables in use. Throws pcl::Error when none have been installed yet.
const PixelTraitsLUT& PixelTraitsTables();

// Installs the host's tables; called once by module initialisation (and by
// in-process test hosts). The tables must outlive every reader.
void InstallPixelTraitsLUT( const PixelTraitsLUT* tables );

} // namespace pcl
