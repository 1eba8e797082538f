/* Test-only LD_PRELOAD library for running aisfw.exe under Wine on a
 * pseudo-terminal. Wine's serial layer asks for the modem lines (TIOCMGET)
 * before every WaitCommEvent and fails the wait when the device has none, as
 * a pseudo-terminal has not (ENOTTY, Windows error 50). On a pty slave this
 * answers the modem-line requests as a cable with every line up would, and
 * with EIO once the far end has hung up, as a pulled adapter answers. Every
 * other request, and every other descriptor, goes to the real ioctl. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <poll.h>
#include <stdarg.h>
#include <stddef.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

/* Unix98 pseudo-terminal slaves: majors 136 to 143. */
static int is_pty_slave(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) return 0;
  return major(info.st_rdev) >= 136 && major(info.st_rdev) <= 143;
}

int ioctl(int fd, unsigned long request, ...) {
  static int (*real_ioctl)(int, unsigned long, ...);
  va_list args;
  va_start(args, request);
  void *arg = va_arg(args, void *);
  va_end(args);
  if (real_ioctl == NULL) real_ioctl = (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");

  const int result = real_ioctl(fd, request, arg);
  if (result == 0) return result;
  const int error = errno;
  if (request != TIOCMGET && request != TIOCMSET && request != TIOCMBIS && request != TIOCMBIC)
    return result;
  if (!is_pty_slave(fd)) {
    errno = error;
    return result;
  }
  struct pollfd line = {fd, 0, 0};
  if (poll(&line, 1, 0) == 1 && (line.revents & (POLLHUP | POLLERR))) {
    errno = EIO;
    return -1;
  }
  if (request == TIOCMGET && arg != NULL)
    *(int *)arg = TIOCM_DTR | TIOCM_RTS | TIOCM_CTS | TIOCM_DSR | TIOCM_CAR;
  return 0;
}
