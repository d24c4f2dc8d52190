#pragma once

#include <QString>

#include <functional>

class QWidget;
class SectionHost;
class TFrmGuideMode;

// The nine section form classes of the main window.
enum class SectionClass { Home, Employee, Scheduled0, Scheduled1, Holiday, Records, Report0, Report1, Devices };
inline constexpr int SectionClassCount = 9;

using SectionCreator = std::function<TFrmGuideMode *(SectionHost *host, QWidget *parent)>;

/**
 * Which form stands behind each section class. A screen library registers its form; a
 * class nobody registered gets an empty section form with its caption.
 */
class SectionRegistry
{
public:
    static void setCreator(SectionClass section, SectionCreator creator);
    // The caller takes ownership of the new form.
    static TFrmGuideMode *create(SectionClass section, SectionHost *host, QWidget *parent);

    static QString formName(SectionClass section);   // "frmHome", ...
    static QString caption(SectionClass section);    // "Home", ...
    // The discard flag (SectionFlag) that frees this class.
    static int discardFlag(SectionClass section);
    // The class behind a section button's tag for the given salary type.
    static SectionClass forTag(int tag, int salaryType);
};
