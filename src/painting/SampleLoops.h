#pragma once

// The painters' loops over samples are built for three kinds of x86-64
// processor, the fitting one picked when the program starts: with AVX-512
// (x86-64-v4), with AVX2, and any other. Each build does the same operations
// in the same order, and none fuses a product with a sum (the project builds
// with -ffp-contract=off), so all three give the same results.
#define SAMPLE_LOOP_CLONES [[gnu::target_clones( "arch=x86-64-v4", "avx2", "default" )]]
