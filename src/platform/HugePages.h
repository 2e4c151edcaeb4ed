// Room for a large text in memory backed, where the kernel allows, by huge pages: touched one
// small page at a time, fresh memory takes a page fault for every 4 KiB, and for a text of
// megabytes those faults cost more than the work done on the text itself.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Reserves at least `bytes` in `text`; a large reservation is marked for huge pages before
// anything touches it. Pages that are never written take no memory.
void ReserveWithHugePages(std::string& text, std::size_t bytes);

} // namespace platform
