// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace sp::cli {

// Turns each item that read gives (until it gives nothing) into its output on
// `jobs` threads, and hands the outputs to write in the order of the items,
// each as soon as it and all before it are done. At most `window` items are
// between being read and being written, and no item is read while the
// outputs done but not yet written hold more than `heldBytes`, so memory
// stays bounded for any number of items; a slow item holds the others back
// by no more than the window. Every thread makes its own converter with makeConverter (a
// calculation of its own) and reads, converts and writes in turn: read and
// write are each called by one thread at a time, the calling thread being
// one of the `jobs`. jobs 1 converts on the calling thread, item after item.
using Converter = std::function<std::string(const std::string&)>;
void mapInOrder(const std::function<std::optional<std::string>()>& read,
                const std::function<Converter()>& makeConverter,
                const std::function<void(const std::string&)>& write, unsigned jobs,
                std::size_t window, std::size_t heldBytes = std::size_t{64} << 20);

}  // namespace sp::cli
