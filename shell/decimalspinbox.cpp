#include "decimalspinbox.h"

#include <QLocale>

namespace {
// A double carries about 15 significant decimal digits; more would only show noise.
constexpr int MostDecimals = 15;
}

DecimalSpinBox::DecimalSpinBox(QWidget *parent, int shownDecimals, int typedDecimals)
    : QDoubleSpinBox(parent)
    , m_shownDecimals(shownDecimals)
    , m_typedDecimals(qMax(shownDecimals, typedDecimals))
{
    setDecimals(m_typedDecimals);
}

int DecimalSpinBox::decimalsOf(double value)
{
    const QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : static_cast<int>(qMin<qsizetype>(text.size() - point - 1, MostDecimals));
}

void DecimalSpinBox::setStoredValue(double value)
{
    // The decimals first: setValue rounds to them.
    setDecimals(qMax(m_typedDecimals, decimalsOf(value)));
    setValue(value);
}

QString DecimalSpinBox::textFromValue(double value) const
{
    QLocale locale = this->locale();
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    // value() is already rounded to decimals(); show the digits it has, at least the shown ones.
    QString text = locale.toString(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(locale.decimalPoint());
    const qsizetype have = point < 0 ? 0 : text.size() - point - locale.decimalPoint().size();
    if (have < m_shownDecimals) {
        if (point < 0)
            text += locale.decimalPoint();
        text += locale.zeroDigit().repeated(m_shownDecimals - have);
    }
    return text;
}
