#include "engine/prefs/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

std::string ErrnoText(const char* what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

void DirectoryOf(const std::string& path, std::string& folder) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    folder = ".";
  } else if (slash == 0) {
    folder = "/";
  } else {
    folder.assign(path, 0, slash);
  }
}

std::string SizeText(std::size_t bytes) {
  if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
  return std::to_string(bytes) + " bytes";
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

AtomicFile::ReadStatus AtomicFile::Read(const std::string& path, std::string& contents,
                                        std::string& error, Accept accept, std::size_t maxBytes) {
  contents.clear();
  // Without O_NONBLOCK opening a pipe waits for a writer that may never come.
  const int flags = O_RDONLY | O_CLOEXEC | (accept == Accept::RegularFiles ? O_NONBLOCK : 0);
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    if (errno == ENOENT) return ReadStatus::Missing;
    error = ErrnoText("cannot open", path);
    return ReadStatus::Failed;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    error = ErrnoText("cannot read", path);
    ::close(fd);
    return ReadStatus::Failed;
  }
  if (S_ISDIR(st.st_mode) || (accept == Accept::RegularFiles && !S_ISREG(st.st_mode))) {
    error = "cannot read " + path + ": " + (S_ISDIR(st.st_mode) ? "it is a folder" : "not a file");
    ::close(fd);
    return ReadStatus::Failed;
  }
  const std::string tooLarge = "cannot read " + path + ": larger than " + SizeText(maxBytes);
  if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    error = tooLarge;
    ::close(fd);
    return ReadStatus::TooLarge;
  }
  // The size a file claims is not what a device or pipe gives: count what is read instead.
  char buffer[16384];
  for (;;) {
    const std::size_t room = maxBytes - contents.size() + 1;  // one more byte tells "too large"
    ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, room));
    if (n < 0) {
      if (errno == EINTR) continue;
      error = ErrnoText("cannot read", path);
      ::close(fd);
      contents.clear();
      return ReadStatus::Failed;
    }
    if (n == 0) break;
    contents.append(buffer, static_cast<size_t>(n));
    if (contents.size() > maxBytes) {
      error = tooLarge;
      ::close(fd);
      contents.clear();
      contents.shrink_to_fit();
      return ReadStatus::TooLarge;
    }
  }
  ::close(fd);
  return ReadStatus::Ok;
}

bool AtomicFile::Write(const std::string& path, const std::string& contents, std::string& error) {
  Names names;
  return Write(path, contents, error, names);
}

bool AtomicFile::Write(const std::string& path, const std::string& contents, std::string& error,
                       Names& names) {
  // A name of its own, so two writers never write into one temporary file; mkstemp makes it
  // owner-only whatever the umask.
  std::string& temp = names.temp;
  temp = path;
  temp += kTempEnding;  // TempPrefix(path), without making a string for it
  temp += "XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = ErrnoText("cannot create", temp);
    return false;
  }
  // Without the sync a power cut after the rename can leave an empty file under the old name.
  if (!WriteAll(fd, contents.data(), contents.size()) || ::fsync(fd) != 0) {
    error = ErrnoText("cannot write", temp);
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  if (::close(fd) != 0) {
    error = ErrnoText("cannot write", temp);
    ::unlink(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error = ErrnoText("cannot replace", path);
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself is only durable once the folder is synced. Some file systems refuse to
  // sync a folder; the new contents are in place either way, so that is not a failure.
  DirectoryOf(path, names.folder);
  int dir = ::open(names.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

void AtomicFile::RemoveLeftovers(const std::string& path) {
  const std::filesystem::path prefix(TempPrefix(path));
  const std::string start = prefix.filename().string();
  const std::filesystem::path folder =
      prefix.has_parent_path() ? prefix.parent_path() : std::filesystem::path(".");
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().filename().string().starts_with(start)) {
      std::filesystem::remove(entry.path(), ec);
    }
  }
}

}  // namespace engine
