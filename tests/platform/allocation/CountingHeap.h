// CountingHeap.h — this process's operator new, counting what it hands out.
#pragma once

// Allocations made through operator new since the process started.
long allocationsSoFar();
