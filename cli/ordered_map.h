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
// between being read and being written, so memory stays bounded for any
// number of items, and a slow item holds the others back by no more than
// the window. Every thread makes its own converter with makeConverter (a
// calculation of its own); read is called on a thread of its own, write on
// the calling thread, each one at a time. jobs 1 converts on the calling
// thread, item after item.
using Converter = std::function<std::string(const std::string&)>;
void mapInOrder(const std::function<std::optional<std::string>()>& read,
                const std::function<Converter()>& makeConverter,
                const std::function<void(const std::string&)>& write, unsigned jobs,
                std::size_t window);

}  // namespace sp::cli
