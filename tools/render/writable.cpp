// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "tools/render/writable.h"

#include "tools/render/errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tr {

void checkWritable(const std::string& path) {
    // Opening is the only test that sees everything: permissions, a missing folder, a read-only
    // file system, a folder in the way. O_EXCL tells a file made here from one that was there;
    // O_NONBLOCK keeps a named pipe without a reader from stopping the tool here.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NONBLOCK, 0644);
    const bool created = fd >= 0;
    if (!created && errno == EEXIST) fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw RenderError("cannot write " + path + ": " + std::strerror(errno));
    ::close(fd);
    if (created) ::unlink(path.c_str());
}

} // namespace tr
