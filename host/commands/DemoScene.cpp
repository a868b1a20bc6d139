/*
 * Builds the demo's inputs in memory: a night sky made of a vertical gradient plus 300 Gaussian
 * stars from a fixed-seed generator, a radial mask, and the JSON text of a brush, an instance and
 * a session script. The instance text turns each entry of the stroke table into evenly spaced dabs
 * and a matching brush entry. The generator always starts from the same state and the stars are
 * drawn in a fixed order, so every run and every scale yields the same stars.
 */
#include "commands/DemoScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace corvane_host
{

namespace
{

constexpr int demoWidth = 640;
constexpr int demoHeight = 400;

// A small deterministic generator, so the demo sky is the same every run.
class StarRandom
{
public:
   double Next()
   {
      // A 64-bit linear congruential step; the unsigned arithmetic wraps modulo 2^64.
      m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
      // The top 53 bits over 2^53 give a double in [0, 1), exact because a double's significand
      // holds 53 bits.
      return double( m_state >> 11 ) / double( 1ull << 53 );
   }

private:
   uint64_t m_state = 20250219;
};

// Sky colour at height t (0 at the top, 1 at the bottom) for channel c:
// zenith (0.02, 0.03, 0.08) blending to horizon (0.25, 0.18, 0.22) as t².
float SkyValue( double t, int c )
{
   constexpr double zenith[3] = { 0.02, 0.03, 0.08 };
   constexpr double horizon[3] = { 0.25, 0.18, 0.22 };
   // Example: at t = 0.5, k = 0.25, so red is 0.02 + 0.23 × 0.25 = 0.0775.
   const double k = t * t;
   return float( zenith[c] + ( horizon[c] - zenith[c] ) * k );
}

// Adds one star: a Gaussian of the given peak and width (sigma in pixels)
// times a slight colour tint, within 4 sigma of its centre.
void AddStar( pcl::Image& sky, double cx, double cy, double peak, double sigma, const double tint[3] )
{
   // Example: sigma 0.6 gives a reach of ceil(2.4) = 3 pixels. The box is clipped to the image, so
   // a star near an edge is cut off rather than wrapped.
   const int reach = int( std::ceil( 4 * sigma ) );
   const int x0 = std::max( 0, int( cx ) - reach ), x1 = std::min( sky.Width() - 1, int( cx ) + reach );
   const int y0 = std::max( 0, int( cy ) - reach ), y1 = std::min( sky.Height() - 1, int( cy ) + reach );
   for ( int c = 0; c < 3; ++c )
      for ( int y = y0; y <= y1; ++y )
         for ( int x = x0; x <= x1; ++x )
         {
            const double r2 = ( x - cx ) * ( x - cx ) + ( y - cy ) * ( y - cy );
            float& sample = sky( x, y, c );
            // Stars add onto what is already there, so overlapping stars sum, and each sample is
            // capped at 1.
            sample = std::min( 1.0f, sample + float( peak * tint[c] * std::exp( -r2 / ( 2 * sigma * sigma ) ) ) );
         }
}

struct DemoStroke
{
   int size;
   // Softness and opacity are text pasted verbatim into the JSON, so they must be written as valid
   // JSON numbers.
   const char* softness;
   const char* opacity;
   int color;
   int fromX, fromY, toX, toY;
};

// An entry's place in this table is its stroke index in the instance.
const DemoStroke s_demoStrokes[] = {
   { 40, "0.8", "1", 1, 80, 330, 560, 330 },    // soft white glow along the horizon
   { 10, "0", "1", 0, 90, 60, 300, 210 },       // hard black line
   { 8, "0.1", "0.5", 1, 340, 210, 560, 60 },   // hard white line, half opacity
   { 50, "0.7", "0.5", 0, 320, 110, 320, 300 }, // soft black band, half opacity
};

// The dabs of a stroke, a quarter of the brush size apart (at least one
// pixel), from its first point to its last.
std::string StrokeRows( const DemoStroke& stroke, int index )
{
   const double length = std::hypot( stroke.toX - stroke.fromX, stroke.toY - stroke.fromY );
   // The dab spacing is a quarter of the size by integer division, at least 1. Example: the first
   // stroke, size 40 and length 480, is spaced 10, so 48 steps give 49 dabs from x 80 to 560. A
   // zero-length stroke still gets one step, which gives two dabs at one point.
   const int steps = std::max( 1, int( length / std::max( 1, stroke.size / 4 ) ) );
   std::string rows;
   for ( int i = 0; i <= steps; ++i )
   {
      const double t = double( i ) / steps;
      // At i = steps, t is exactly 1, so the last dab lands on the stroke's end point.
      const int x = int( std::lround( stroke.fromX + t * ( stroke.toX - stroke.fromX ) ) );
      const int y = int( std::lround( stroke.fromY + t * ( stroke.toY - stroke.fromY ) ) );
      rows += ( rows.empty() ? "" : ", " ) + std::string( "{ \"index\": " ) + std::to_string( index )
              + ", \"x\": " + std::to_string( x ) + ", \"y\": " + std::to_string( y ) + " }";
   }
   return rows;
}

} // namespace

pcl::ImageVariant MakeDemoSky( int scale )
{
   const int width = demoWidth * scale, height = demoHeight * scale;
   pcl::Image sky( width, height, pcl::ColorSpace::RGB );
   for ( int c = 0; c < 3; ++c )
      for ( int y = 0; y < height; ++y )
      {
         // Dividing by height − 1 gives the top row t = 0 and the bottom row t = 1.
         const float value = SkyValue( double( y ) / ( height - 1 ), c );
         // Each channel is a separate plane of width × height samples, so row y starts y × width
         // samples into it.
         std::fill_n( sky.PixelData( c ) + size_t( y ) * width, width, value );
      }

   StarRandom random;
   for ( int i = 0; i < 300; ++i )
   {
      // Positions are fractions of the scaled size, so at scale 2 each star lands at twice its
      // coordinates. The four draws per star must stay in this order, or every star after a change
      // moves.
      const double x = random.Next() * width, y = random.Next() * height;
      const double brightness = random.Next();
      // Cubing the brightness keeps most peaks near the 0.2 minimum, with few near 1; sigma grows
      // from 0.6 to 2.2 pixels, times the scale.
      const double peak = 0.2 + 0.8 * brightness * brightness * brightness;
      const double sigma = ( 0.6 + 1.6 * brightness * brightness ) * scale;
      const double warmth = random.Next() - 0.5;
      // Warmth in [−0.5, 0.5) moves red and blue in opposite directions between 0.9 and 1.1, and
      // green stays at 1.
      const double tint[3] = { 1 + 0.2 * warmth, 1.0, 1 - 0.2 * warmth };
      AddStar( sky, x, y, peak, sigma, tint );
   }
   return pcl::ImageVariant::Owning( std::move( sky ) );
}

pcl::ImageVariant MakeDemoMask()
{
   pcl::Image mask( demoWidth, demoHeight );
   const double cx = ( demoWidth - 1 ) / 2.0, cy = ( demoHeight - 1 ) / 2.0;
   for ( int y = 0; y < demoHeight; ++y )
      for ( int x = 0; x < demoWidth; ++x )
         mask( x, y ) = float( std::max( 0.0, 1 - std::hypot( x - cx, y - cy ) / 300 ) );
   return pcl::ImageVariant::Owning( std::move( mask ) );
}

std::string DemoBrushText()
{
   return "{ \"process\": \"Corvane\", \"version\": 256,\n  \"parameters\": {\n    \"sequence\": [],\n"
          "    \"brush\": [ { \"size\": 5, \"softness\": 0.6, \"opacity\": 0.8, \"color\": 1 } ] } }\n";
}

std::string DemoSessionScript()
{
   return R"(# The demo's interactive session: corvane-host script session.script
open sky sky.fits
open mask mask.fits
open sky_large sky-large.fits
activate sky
launch
import brush.json                # a session on the sky with the brush of the instance's last stroke
enter sky
move sky 80 60
render sky session-0-brush-cursor.png
press sky 80 60                  # a constellation's W
move sky 160 130 left
move sky 250 80 left
move sky 330 140 left
move sky 420 70 left
release sky 420 70
render sky session-1-first-stroke.png
press sky 440 200                # a line down to the horizon
move sky 500 250 left
move sky 560 300 left
release sky 560 300
render sky session-2-second-stroke.png
press sky 200 240                # a short line
move sky 260 300 left
release sky 260 300
render sky session-3-third-stroke.png
key sky ctrl+z
render sky session-4-undo.png
render-interface session-interface.png
key sky ctrl+y
render sky session-5-redo.png
mask sky mask                    # the strokes painted again under the mask
render sky session-6-masked.png
mask sky none
render sky session-7-unmasked.png
new-instance session-painting.json
apply-new-instance sky_large     # dropped on the sky at twice the size
render sky_large road-1-applied-twice-the-size.png
save sky_large road-1-applied-twice-the-size.fits
leave sky
execute                          # the commit
expect-history sky 1
render sky road-2-committed.png
save sky road-2-committed.fits
undo sky
render sky road-3-commit-undone.png
redo sky
render sky road-4-commit-redone.png
)";
}

std::string DemoInstanceText()
{
   std::string sequence, brush;
   int index = 0;
   for ( const DemoStroke& stroke : s_demoStrokes )
   {
      // Dabs and brush entries are built in the same pass, so brush entry i belongs to the dabs
      // with index i.
      sequence += ( sequence.empty() ? "" : ",\n      " ) + StrokeRows( stroke, index++ );
      brush += ( brush.empty() ? "" : ",\n      " ) + std::string( "{ \"size\": " ) + std::to_string( stroke.size )
               + ", \"softness\": " + stroke.softness + ", \"opacity\": " + stroke.opacity
               + ", \"color\": " + std::to_string( stroke.color ) + " }";
   }
   return "{ \"process\": \"Corvane\", \"version\": 256,\n  \"parameters\": {\n    \"sequence\": [\n      " + sequence
          + " ],\n    \"brush\": [\n      " + brush + " ] } }\n";
}

} // namespace corvane_host
