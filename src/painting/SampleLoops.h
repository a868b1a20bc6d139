#pragma once

// The painters' loops over samples are built for three kinds of x86-64
// processor, the fitting one picked when the program starts: with AVX-512
// (x86-64-v4, eight or four doubles at a time), with AVX2 (four) and any
// other. Each build does the same operations in the same order, and no
// product is fused with a sum, so all three give the same results.
#define SAMPLE_LOOP_CLONES [[gnu::target_clones( "arch=x86-64-v4", "avx2", "default" )]]
