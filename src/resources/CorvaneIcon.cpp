/*
 * Holds the process's icon as an SVG document in a raw string literal, so its quotes and line
 * breaks need no escapes, and builds from it the one shared string the header declares.
 */
#include "resources/CorvaneIcon.h"

namespace
{

// A round brush tip over a painted stroke, drawn on a 128 × 128 canvas.
constexpr const char* iconDocument = R"SVG(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
  <title>Corvane</title>
  <defs>
    <radialGradient id="dab" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0" stop-color="#ffffff" stop-opacity="1"/>
      <stop offset="0.6" stop-color="#ffffff" stop-opacity="0.8"/>
      <stop offset="1" stop-color="#ffffff" stop-opacity="0"/>
    </radialGradient>
    <linearGradient id="handle" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#c98a4b"/>
      <stop offset="1" stop-color="#7a4a1f"/>
    </linearGradient>
  </defs>
  <rect x="4" y="4" width="120" height="120" rx="18" fill="#1d2433"/>
  <path d="M18 96 C40 70 62 98 84 74 S110 60 112 50" fill="none" stroke="#6fa8dc" stroke-width="10" stroke-linecap="round" opacity="0.85"/>
  <circle cx="40" cy="84" r="18" fill="url(#dab)"/>
  <g transform="rotate(45 84 44)">
    <rect x="78" y="6" width="12" height="48" rx="5" fill="url(#handle)"/>
    <rect x="76" y="52" width="16" height="10" fill="#b8bcc6"/>
    <path d="M76 62 L92 62 L88 80 Q84 88 80 80 Z" fill="#e8e8e8"/>
  </g>
</svg>
)SVG";

} // namespace

// Defined outside the unnamed namespace so the header's extern declaration links to it; the
// literal itself stays private to this file.
const pcl::IsoString s_iconSVG( iconDocument );
