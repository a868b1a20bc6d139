#pragma once

#include <chrono>

// The seconds a call of f takes, by the steady clock.
template <class F>
double SecondsOf( F&& f )
{
   const auto start = std::chrono::steady_clock::now();
   f();
   return std::chrono::duration<double>( std::chrono::steady_clock::now() - start ).count();
}
