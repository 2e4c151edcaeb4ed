// Room for a large text, backed where the kernel allows by its huge pages: the first touch of
// fresh memory one small page at a time costs more than the work done on the text itself (some
// 3 ms a megabyte on a virtual machine, against a fraction of a millisecond for the conversion).
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Reserves at least `bytes` in `text`; a large reservation is marked for huge pages before
// anything touches it. Pages that are never written take no memory.
void ReserveLargeText(std::string& text, std::size_t bytes);

} // namespace platform
