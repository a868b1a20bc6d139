#pragma once

#include <type_traits>

// The painters' loops over samples are built for three kinds of x86-64
// processor, the fitting one picked when the program starts: with AVX-512
// (x86-64-v4), with AVX2, and any other. Each build does the same operations
// in the same order, and none fuses a product with a sum (the project builds
// with -ffp-contract=off), so all three give the same results. Everything
// such a loop calls is inlined into it (flatten), so that each build has
// its own copy of the helpers too.
//
// A test program may build them for one kind of processor only, to check
// that kind's build on a processor that would pick another one:
// CORVANE_SAMPLE_LOOPS_AVX2 builds them with AVX2 alone (the program then
// needs a processor with AVX2), CORVANE_SAMPLE_LOOPS_DEFAULT for any x86-64
// processor (as the "default" clone).
#if defined( CORVANE_SAMPLE_LOOPS_AVX2 )
#define SAMPLE_LOOP_CLONES [[gnu::target( "avx2" ), gnu::flatten]]
#elif defined( CORVANE_SAMPLE_LOOPS_DEFAULT )
#define SAMPLE_LOOP_CLONES [[gnu::flatten]]
#else
#define SAMPLE_LOOP_CLONES [[gnu::target_clones( "arch=x86-64-v4", "avx2", "default" ), gnu::flatten]]
#endif

// The most samples a run is painted in at once (ForEachSampleBlock).
inline constexpr int sampleBlockLanes = 8;

// Goes through a run of count samples in blocks of a fixed number of lanes
// (8, and 4, 2 or 1 for a run shorter than 8), so that the loop of a block,
// whose length the compiler knows, becomes vector instructions throughout:
// the runs of a small dab are mostly shorter than one vector of a loop of
// unknown length, whose scalar remainder would then paint them.
// compute(i, lanes) works out the results of samples [i, i + lanes) from
// their current values and returns them (lanes is a std::integral_constant);
// store(i, results) writes them. A run of at least 8 samples ends with a
// block that overlaps the one before it; its results are worked out before
// any sample of the run is written, so every sample is computed from its
// value before the run, and stored twice with the same result. Each result
// may depend only on the samples of its own index.
template <int lanes = sampleBlockLanes, class Compute, class Store>
inline void ForEachSampleBlock( int count, const Compute& compute, const Store& store )
{
   if constexpr ( lanes > 1 )
   {
      if ( count < lanes )
      {
         ForEachSampleBlock<lanes / 2>( count, compute, store );
         return;
      }
      const auto last = compute( count - lanes, std::integral_constant<int, lanes>() );
      for ( int i = 0; i + lanes < count; i += lanes )
         store( i, compute( i, std::integral_constant<int, lanes>() ) );
      store( count - lanes, last );
   }
   else if ( count == 1 )
      store( 0, compute( 0, std::integral_constant<int, 1>() ) );
}
