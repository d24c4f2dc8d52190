#include "scannerlibrary.h"

#include <QFileInfo>

#include <dlfcn.h>
#include <sys/stat.h>

namespace {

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
    if (m_handle)
        ::dlclose(m_handle);
}

bool ScannerLibrary::filePresent() const
{
    return QFileInfo(m_path).isFile();
}

ScannerLibrary::Outcome ScannerLibrary::load(QString *problem)
{
    if (m_handle)
        return Outcome::Loaded;
    QString ignored;
    QString &why = problem ? *problem : ignored;
    const QByteArray file = QFile::encodeName(m_path);
    struct stat info;
    if (::stat(file.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        why = m_path + QStringLiteral(" does not exist");
        return Outcome::Missing;
    }
    if (info.st_mode & (S_IWGRP | S_IWOTH)) {
        why = m_path + QStringLiteral(" may be written by others than its owner, so it is not loaded");
        return Outcome::Writable;
    }
    void *handle = ::dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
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
    if (!missing.isEmpty()) {
        ::dlclose(handle);
        why = m_path + QStringLiteral(" lacks the function ") + missing;
        return Outcome::Incomplete;
    }
    m_handle = handle;
    m_functions = f;
    return Outcome::Loaded;
}
