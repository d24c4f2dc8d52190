/*
 * Binds the scanner library at run time. load() opens the file once through a descriptor and
 * refuses it unless it is a regular file with no group or other write bits, owned by the running
 * user or root. It then hands that descriptor's /proc path to dlopen and resolves all nine
 * functions. Only a fully bound library is kept; on any failure the handle is closed and the
 * reason goes to the caller, so a later load() starts over.
 */
#include "scannerlibrary.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reports only the first unresolved name, while every call still assigns its pointer, so one pass
// tries all nine.
template<typename Function>
bool bind(void *handle, const char *name, Function *function, QString *missing)
{
    *function = reinterpret_cast<Function>(::dlsym(handle, name));
    if (!*function && missing->isEmpty())
        *missing = QString::fromLatin1(name);
    return *function != nullptr;
}

} // namespace

ScannerLibrary::ScannerLibrary(const QString &folder)
    : m_path(folder + fileName())
{
}

ScannerLibrary::~ScannerLibrary()
{
    // Unloads only a library that load() fully bound.
    if (m_handle)
        ::dlclose(m_handle);
}

bool ScannerLibrary::filePresent() const
{
    // A quick check of the path; load() checks the file again through its own descriptor.
    return QFileInfo(m_path).isFile();
}

ScannerLibrary::Outcome ScannerLibrary::load(QString *problem)
{
    // Already loaded: nothing is reopened and *problem is left unchanged.
    if (m_handle)
        return Outcome::Loaded;
    QString ignored;
    // Without a problem pointer the reasons go into a local and are dropped.
    QString &why = problem ? *problem : ignored;
    const QByteArray file = QFile::encodeName(m_path);
    // The file is checked and loaded through one descriptor, so a file swapped in after the
    // check is never the one loaded.
    const int descriptor = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
    // ENOENT is not reported here; it falls through to the Missing answer below.
    if (descriptor < 0 && errno != ENOENT) {
        why = QStringLiteral("cannot load ") + m_path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return Outcome::CannotOpen;
    }
    struct stat info;
    // A directory or device under that name also counts as missing.
    if (descriptor < 0 || ::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (descriptor >= 0)
            ::close(descriptor);
        why = m_path + QStringLiteral(" does not exist");
        return Outcome::Missing;
    }
    // Besides its owner, only the user running the program or root may be able to write it.
    const bool trustedOwner = info.st_uid == ::geteuid() || info.st_uid == 0;
    // Example: mode 0775 has the group write bit and is refused, while 0755 owned by root passes.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) || !trustedOwner) {
        ::close(descriptor);
        why = m_path
            + (trustedOwner ? QStringLiteral(" may be written by others than its owner, so it is not loaded")
                            : QStringLiteral(" belongs to another user, so it is not loaded"));
        return Outcome::Writable;
    }
    // dlopen gets the path of the descriptor checked above, so it loads that same file.
    const QByteArray opened = "/proc/self/fd/" + QByteArray::number(descriptor);
    // RTLD_NOW resolves every symbol at once, so a library with unresolved dependencies fails here
    // rather than at a later call.
    void *handle = ::dlopen(opened.constData(), RTLD_NOW | RTLD_LOCAL);
    ::close(descriptor);
    if (!handle) {
        const char *error = ::dlerror();
        why = QStringLiteral("cannot load ") + m_path + QStringLiteral(": ") + QString::fromLocal8Bit(error ? error : "unknown error");
        return Outcome::CannotOpen;
    }
    ScannerFunctions f;
    QString missing;
    bind(handle, "MrvFindDevice", &f.findDevice, &missing);
    bind(handle, "MrvOpenDevice", &f.openDevice, &missing);
    bind(handle, "MrvOpenLED", &f.openLed, &missing);
    bind(handle, "MrvCloseLED", &f.closeLed, &missing);
    bind(handle, "MrvCloseDevice", &f.closeDevice, &missing);
    bind(handle, "MrvGetImage", &f.getImage, &missing);
    bind(handle, "MrvProcess", &f.process, &missing);
    bind(handle, "MrvShowImage", &f.showImage, &missing);
    bind(handle, "MrvMatch", &f.match, &missing);
    // A partly bound set is dropped and the handle closed, so m_handle stays null and the next
    // load() tries again.
    if (!missing.isEmpty()) {
        ::dlclose(handle);
        why = m_path + QStringLiteral(" lacks the function ") + missing;
        return Outcome::Incomplete;
    }
    // Handle and functions are stored together, only after all nine resolved.
    m_handle = handle;
    m_functions = f;
    return Outcome::Loaded;
}
