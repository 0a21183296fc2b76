#pragma once

// A short run's memory on one huge page. The renderer touches about 1 MB once (the canvas,
// the view, the encoder), and on the build machine each fresh 4 KB page costs some 12 us to
// fault in: a third of a whole run. One transparent huge page under the heap's working part
// takes a single fault instead (default picture to PNG, perf stat -r 40: 368 -> 110 page
// faults, 14.6 -> 11.5 ms; peak memory 3.7 -> 5.0 MB).

// Call first in main, before any large allocation. Changes nothing but where and how the
// memory comes: large blocks come from the heap, whose next 2 MB-aligned part is marked for
// huge pages. Where the system has none (THP off, no free huge page), pages stay small.
void PutTheHeapOnAHugePage();
