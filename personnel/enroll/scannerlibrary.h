#pragma once

#include "mrvscanner.h"

#include <QString>

// The nine functions of a loaded scanner library.
struct ScannerFunctions
{
    MrvFindDeviceFunction findDevice = nullptr;
    MrvOpenDeviceFunction openDevice = nullptr;
    MrvIndexFunction openLed = nullptr;
    MrvIndexFunction closeLed = nullptr;
    MrvIndexFunction closeDevice = nullptr;
    MrvGetImageFunction getImage = nullptr;
    MrvProcessFunction process = nullptr;
    MrvShowImageFunction showImage = nullptr;
    MrvMatchFunction match = nullptr;
};

/**
 * The scanner library libMrvScanner.so of a program folder, bound at run time with
 * dlopen on first use (the program never links it). A library file that anyone but its
 * owner may write, or whose owner is neither the user running the program nor root, is
 * refused: whoever can write it could run code in the program.
 */
class ScannerLibrary
{
public:
    enum class Outcome {
        Loaded,
        Missing,    // no such file
        Writable,   // the file's group or others may write it, or another user owns it
        CannotOpen, // the dynamic loader refused it
        Incomplete, // one of the nine functions is missing
    };

    // `folder` is the program folder, ending with '/'.
    explicit ScannerLibrary(const QString &folder);
    ~ScannerLibrary();
    ScannerLibrary(const ScannerLibrary &) = delete;
    ScannerLibrary &operator=(const ScannerLibrary &) = delete;

    static QString fileName() { return QStringLiteral("libMrvScanner.so"); }
    QString path() const { return m_path; }
    bool filePresent() const;

    /**
     * Loads the library unless it is loaded already. On failure nothing stays loaded and
     * *problem (when given) says why, for the error log; a later call tries again.
     */
    Outcome load(QString *problem = nullptr);
    bool isLoaded() const { return m_handle != nullptr; }
    // The functions; only meaningful while isLoaded().
    const ScannerFunctions &functions() const { return m_functions; }

private:
    QString m_path;
    void *m_handle = nullptr;
    ScannerFunctions m_functions;
};
