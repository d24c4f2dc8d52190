// The stand-in scanner: libMrvScanner.so for tests and demos without hardware. What the
// sensor sees comes from the script named by SCANNER_SIM_SCRIPT (see scannerscript.h).
// Without that variable the scanner is attached and no finger ever comes. The script is
// read again, from its first step, whenever the file changes, so a test or a person at a
// demo can "plug in" the scanner or offer new fingers by rewriting it. When
// SCANNER_SIM_TRACE names a file, every call is appended to it as "Function result", so a
// test can see what the program called and in which order.

#include "mrvscanner.h"
#include "scannerscript.h"
#include "simulatedfinger.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#define MRV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Tells a changed script file from the one already read.
struct FileIdentity
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long seconds = 0;
    long nanoseconds = 0;
    bool operator==(const FileIdentity &) const = default;
};

FileIdentity identityOf(const std::string &path)
{
    FileIdentity id;
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return id;
    id = {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
    return id;
}

class SimulatedScanner
{
public:
    std::mutex lock;

    // Reads the script again when the variable or the file changed.
    void refresh()
    {
        const char *variable = std::getenv("SCANNER_SIM_SCRIPT");
        const std::string path = variable ? variable : "";
        const FileIdentity id = identityOf(path);
        if (m_read && path == m_path && id == m_identity)
            return;
        m_read = true;
        m_path = path;
        m_identity = id;
        m_steps.clear();
        m_cursor = 0;
        m_used = 0;
        m_attached = path.empty();
        if (!path.empty()) {
            std::ifstream file(path);
            std::stringstream text;
            text << file.rdbuf();
            const ScannerScript script = parseScannerScript(file ? text.str() : std::string());
            if (!file)
                std::fprintf(stderr, "scanner-sim: cannot read the script %s; no scanner attached\n", path.c_str());
            else if (!script.error.empty())
                std::fprintf(stderr, "scanner-sim: %s: %s; no scanner attached\n", path.c_str(), script.error.c_str());
            m_steps = script.steps;
        }
        settle();
        m_open = m_open && m_attached;
    }

    bool attached()
    {
        refresh();
        return m_attached;
    }

    bool open(int index)
    {
        refresh();
        m_open = index == 0 && m_attached;
        return m_open;
    }

    void close() { m_open = false; }

    // One sensor read: 1 with a finger (the picture in `image`), 0 without.
    int read(unsigned char *image)
    {
        refresh();
        if (!m_open || m_cursor >= m_steps.size())
            return 0;
        const ScriptStep &step = m_steps[m_cursor];
        int present = 0;
        if (step.kind == ScriptStep::Kind::Finger) {
            drawFingerPicture(image, step.finger);
            present = 1;
        } else if (step.kind == ScriptStep::Kind::Unusable) {
            drawUnusablePicture(image);
            present = 1;
        }
        if (++m_used >= step.polls) {
            ++m_cursor;
            m_used = 0;
            settle();
        }
        return present;
    }

    bool isOpen() const { return m_open; }

private:
    // Plugging in and pulling out take effect as soon as the script reaches them.
    void settle()
    {
        while (m_cursor < m_steps.size()) {
            const ScriptStep::Kind kind = m_steps[m_cursor].kind;
            if (kind != ScriptStep::Kind::Attach && kind != ScriptStep::Kind::Detach)
                return;
            m_attached = kind == ScriptStep::Kind::Attach;
            if (!m_attached)
                m_open = false;
            ++m_cursor;
        }
    }

    bool m_read = false;
    std::string m_path;
    FileIdentity m_identity;
    std::vector<ScriptStep> m_steps;
    size_t m_cursor = 0;
    int m_used = 0; // reads of the current step so far
    bool m_attached = false;
    bool m_open = false;
};

SimulatedScanner &scanner()
{
    static SimulatedScanner instance;
    return instance;
}

int16_t traced(const char *function, int16_t result)
{
    const char *path = std::getenv("SCANNER_SIM_TRACE");
    if (path && *path) {
        if (std::FILE *file = std::fopen(path, "a")) {
            std::fprintf(file, "%s %d\n", function, result);
            std::fclose(file);
        }
    }
    return result;
}

} // namespace

MRV_EXPORT int16_t MrvFindDevice(unsigned char *area)
{
    std::lock_guard guard(scanner().lock);
    if (!scanner().attached())
        return traced("MrvFindDevice", 0);
    if (area) {
        static const char name[] = "Stand-in scanner";
        std::memcpy(area, name, sizeof name);
    }
    return traced("MrvFindDevice", 1);
}

MRV_EXPORT int16_t MrvOpenDevice(int16_t index, void *)
{
    std::lock_guard guard(scanner().lock);
    return traced("MrvOpenDevice", scanner().open(index) ? 0 : -1);
}

MRV_EXPORT int16_t MrvOpenLED(int16_t index)
{
    std::lock_guard guard(scanner().lock);
    return traced("MrvOpenLED", index == 0 && scanner().isOpen() ? 0 : -1);
}

MRV_EXPORT int16_t MrvCloseLED(int16_t index)
{
    std::lock_guard guard(scanner().lock);
    return traced("MrvCloseLED", index == 0 && scanner().isOpen() ? 0 : -1);
}

MRV_EXPORT int16_t MrvCloseDevice(int16_t index)
{
    std::lock_guard guard(scanner().lock);
    if (index != 0)
        return traced("MrvCloseDevice", -1);
    scanner().close();
    return traced("MrvCloseDevice", 0);
}

MRV_EXPORT int16_t MrvGetImage(int16_t index, unsigned char *image, int16_t *fingerPresent)
{
    std::lock_guard guard(scanner().lock);
    if (!fingerPresent)
        return traced("MrvGetImage", -1);
    *fingerPresent = 0;
    if (index != 0 || !image)
        return traced("MrvGetImage", -1);
    *fingerPresent = static_cast<int16_t>(scanner().read(image));
    return traced("MrvGetImage", 0);
}

MRV_EXPORT int16_t MrvProcess(const unsigned char *image, unsigned char *templ, unsigned char *work, int16_t, int16_t, int16_t)
{
    if (!image || !templ || !work)
        return traced("MrvProcess", -1);
    std::memcpy(work, image, MRV_IMAGE_BYTES);
    const int finger = fingerInPicture(work);
    if (finger == 0)
        return traced("MrvProcess", 1);
    writeTemplate(templ, finger);
    return traced("MrvProcess", 0);
}

MRV_EXPORT int16_t MrvShowImage(const MrvCanvas *canvas, const unsigned char *image, int32_t targetX, int32_t targetY, int32_t targetWidth,
                                int32_t targetHeight, int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight)
{
    if (!canvas || !canvas->pixels || !image || targetWidth <= 0 || targetHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return traced("MrvShowImage", -1);
    const int32_t top = std::max(targetY, 0);
    const int32_t bottom = std::min(targetY + targetHeight, canvas->height);
    const int32_t left = std::max(targetX, 0);
    const int32_t right = std::min(targetX + targetWidth, canvas->width);
    for (int32_t y = top; y < bottom; ++y) {
        const int32_t from = std::clamp(sourceY + (y - targetY) * sourceHeight / targetHeight, 0, PictureSide - 1);
        auto *row = reinterpret_cast<uint32_t *>(reinterpret_cast<unsigned char *>(canvas->pixels) + static_cast<size_t>(y) * canvas->stride);
        for (int32_t x = left; x < right; ++x) {
            const int32_t column = std::clamp(sourceX + (x - targetX) * sourceWidth / targetWidth, 0, PictureSide - 1);
            const uint32_t grey = image[from * PictureSide + column];
            row[x] = 0xFF000000u | (grey << 16) | (grey << 8) | grey;
        }
    }
    return traced("MrvShowImage", 0);
}

MRV_EXPORT int16_t MrvMatch(const unsigned char *first, const unsigned char *second, int16_t)
{
    if (!first || !second)
        return traced("MrvMatch", -1);
    return traced("MrvMatch", templatesMatch(first, second) ? 0 : 1);
}
