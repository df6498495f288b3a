// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace sp {

// Qt's pixel and text routines use the processor's wide (AVX) vector
// registers and may return with their upper halves still in use. Until that
// state is cleared, the plain SSE arithmetic of this program, built for every
// x86-64 processor, pays for it on Intel processors: on the development
// machine a survey took 3,5 times as long after Qt had parsed the command
// line, the wall plan's level lines 13 times as long after the image was
// filled, and pow and log10 up to 20 times as long. The numerical work
// clears it where it starts and after each call into Qt's drawing. Nothing on
// other processors.
void clearUpperVectorState();

// mingw-w64's C runtime computes pow, log10 and their kin on the x87 unit,
// whose precision is a state of the thread: 64 bits in the main thread and in
// the threads that the runtime starts, 53 in a thread that Windows starts
// itself, as Qt's workers are. A survey on a worker then differed from the
// same survey on the main thread in its last bits. The numerical work sets
// 64 bits where it starts, so that every thread computes the same bits, and
// the same as the Windows core was proven with against Linux. Nothing on
// other systems.
void useFullX87Precision();

}  // namespace sp
