// POSIX: errno mapped to the kinds of port errors, with the facts behind a
// refused or busy device (port_access_posix.h).

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "comm/port_access_posix.h"
#include "comm/port_errors.h"
#include "comm/port_holders.h"

namespace comm {
namespace {

// True when the running process carries `gid` as its effective group or as one of its
// supplementary groups. These are the groups the session started with, not what the group database
// says now.
bool ProcessHasGroup(gid_t gid) {
  if (getegid() == gid) return true;
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  // The first call only counts the groups and this one fills them. The loop goes by this call's
  // own return, which is -1 on failure, so a failed call finds no group.
  const int got = getgroups(count, groups.data());
  for (int i = 0; i < got; ++i) {
    if (groups[static_cast<std::size_t>(i)] == gid) return true;
  }
  return false;
}

// The group database lists the user in `gid` (a member, or its primary group).
bool UserListedInGroup(gid_t gid) {
  // A record that does not fit these buffers makes the lookup fail (ERANGE), which reads here as
  // not listed.
  std::vector<char> buffer(16384);
  passwd pw{};
  passwd* user = nullptr;
  if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size(), &user) != 0 || user == nullptr)
    return false;
  // The primary group in the user's record counts even when the group's own member list leaves the
  // user out.
  if (user->pw_gid == gid) return true;
  std::vector<char> groupBuffer(65536);
  group entry{};
  group* found = nullptr;
  if (getgrgid_r(gid, &entry, groupBuffer.data(), groupBuffer.size(), &found) != 0 ||
      found == nullptr)
    return false;
  for (char** member = found->gr_mem; member != nullptr && *member != nullptr; ++member) {
    if (std::strcmp(user->pw_name, *member) == 0) return true;
  }
  return false;
}

// "crw-rw---- root dialout", as ls shows a device.
std::string ModeOwnerGroup(const DeviceAccess& a) {
  // Only character devices and folders get a letter; any other file type shows '-'.
  std::string text = S_ISCHR(a.mode) ? "c" : S_ISDIR(a.mode) ? "d" : "-";
  const mode_t bits[] = {S_IRUSR, S_IWUSR, S_IXUSR, S_IRGRP, S_IWGRP,
                         S_IXGRP, S_IROTH, S_IWOTH, S_IXOTH};
  // The bits run user, group, other, and i % 3 picks r, w or x. For example, mode 0660 on a
  // character device gives "crw-rw----".
  for (int i = 0; i < 9; ++i) text += (a.mode & bits[i]) ? "rwx"[i % 3] : '-';
  return text + " " + a.ownerName + " " + a.groupName;
}

}  // namespace

// Falls back to the group number as text, while UserName falls back to an empty name, which its
// callers replace themselves.
std::string GroupName(gid_t gid) {
  std::vector<char> buffer(16384);
  group entry{};
  group* found = nullptr;
  if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return found->gr_name;
  }
  return std::to_string(gid);
}

std::string UserName(uid_t uid) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  return {};
}

// When stat fails, only `path` and `userName` are set and `known` stays false, so PermissionAdvice
// gives its short generic sentence.
DeviceAccess ReadDeviceAccess(const std::string& path) {
  DeviceAccess a;
  a.path = path;
  a.userName = UserName(geteuid());
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return a;
  a.known = true;
  a.mode = info.st_mode;
  a.owner = info.st_uid;
  a.ownerName = UserName(info.st_uid);
  // An owner without a name is shown by number, so the owner check in PermissionAdvice never
  // matches it.
  if (a.ownerName.empty()) a.ownerName = std::to_string(info.st_uid);
  a.group = info.st_gid;
  a.groupName = GroupName(info.st_gid);
  a.inGroupNow = ProcessHasGroup(info.st_gid);
  a.listedInGroup = UserListedInGroup(info.st_gid);
  return a;
}

// Tries the remedies in order: join the device's group, fix the user's own mode bits, the far end
// of a pseudo-terminal, and last a udev rule or sudo.
std::string PermissionAdvice(const DeviceAccess& a) {
  const std::string head = "Permission denied on " + a.path + ": ";
  if (!a.known) return head + "you may not open this device.";
  const std::string shown = ModeOwnerGroup(a);
  const std::string user = a.userName.empty() ? "$USER" : a.userName;
  constexpr mode_t kReadWrite = S_IRGRP | S_IWGRP;
  // Joining the group helps only when the group may read and write the
  // device, and joining root's group is never the answer.
  if ((a.mode & kReadWrite) == kReadWrite && a.group != 0) {
    // Already in the group this session yet still refused, so no group change can help.
    if (a.inGroupNow) {
      return head + "you are in its group '" + a.groupName + "' (" + shown +
             ") and were still refused; ask the administrator (a security policy may deny it).";
    }
    if (a.listedInGroup) {
      return head + "your user '" + user + "' was added to the group '" + a.groupName +
             "' after this session started; log out and in again (or run: newgrp " + a.groupName +
             ").";
    }
    return head + "your user is not in the group '" + a.groupName + "' that may use it (" + shown +
           "); run: sudo usermod -aG " + a.groupName + " " + user + ", then log out and in again.";
  }
  if (a.ownerName == a.userName && (a.mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR)) {
    return head + "it is yours but not readable and writable (" + shown + "); run: chmod u+rw " +
           a.path + ".";
  }
  const std::string only = "only " +
                           (a.owner == 0 ? std::string("root") : "the user '" + a.ownerName + "'") +
                           " may open it (" + shown + ")";
  // rfind at position 0 is a prefix test: the device is a pseudo-terminal slave.
  if (a.path.rfind("/dev/pts/", 0) == 0) {
    return head + only +
           "; start the program at its other end as your own user, or run this tool with sudo.";
  }
  // "/dev/ttyUSB0" gives "ttyUSB0"; a name without a slash is used whole.
  const std::size_t slash = a.path.find_last_of('/');
  const std::string kernelName = slash == std::string::npos ? a.path : a.path.substr(slash + 1);
  return head + only + "; give it to the dialout group with a udev rule (for example a file " +
         "/etc/udev/rules.d/50-serial.rules with: SUBSYSTEM==\"tty\", KERNEL==\"" + kernelName +
         "\", GROUP=\"dialout\", MODE=\"0660\"), or run this tool with sudo.";
}

// Names only the first process SearchHolders lists, or gives an empty string when it finds none.
std::string FindPortHolder(const std::string& path) {
  const std::vector<pid_t> holders = SearchHolders(path).holders;
  return holders.empty() ? std::string() : DescribeProcess(holders.front());
}

PortError BusyError(const std::string& path) {
  // Reports EBUSY as the code, even when the open failed with EWOULDBLOCK from a held lock.
  return BusyPortError(path, EBUSY, FindPortHolder(path));
}

PortError DescribeOpenError(const std::string& path, int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return MissingPortError(path, errorNumber);
    case EACCES:
    case EPERM:
      // The device is looked at again only after the refusal, so the advice reflects its state at
      // this moment.
      return PermissionError(errorNumber, PermissionAdvice(ReadDeviceAccess(path)));
    case EBUSY:
    case EWOULDBLOCK:
      return BusyError(path);
    case ENOTTY:
      return NotSerialError(path, errorNumber);
    default:
      // strerror's words, closed with a full stop to make the whole sentence OtherPortError
      // expects.
      return OtherPortError(path, errorNumber, std::string(std::strerror(errorNumber)) + ".");
  }
}

}  // namespace comm
