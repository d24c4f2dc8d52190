/*
 * Converts text between Unicode and a numbered code page through iconv. iconvName turns the page
 * number into an iconv name, using Windows-1252 when the number is 0 or below or when iconv
 * rejects the name. convert runs a whole buffer through iconv, grows the output when it fills, and
 * writes '?' for input it cannot convert. Encoding steps over a whole UTF-8 sequence on an error;
 * decoding steps over one byte.
 */
#include "codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {

// An unknown code page falls back to Windows-1252 rather than losing the text.
QByteArray iconvName(int pageCode)
{
    // Page 65001 goes to UTF-8 directly. Other pages become "CP" plus the number, as in CP1251,
    // and are probed by opening a converter once.
    if (pageCode <= 0)
        return "WINDOWS-1252";
    if (pageCode == 65001)
        return "UTF-8";
    const QByteArray name = "CP" + QByteArray::number(pageCode);
    iconv_t probe = iconv_open(name.constData(), "UTF-8");
    if (probe == reinterpret_cast<iconv_t>(-1))
        return "WINDOWS-1252";
    iconv_close(probe);
    return name;
}

// Runs iconv over the whole input; an input sequence that cannot be converted is replaced
// by '?' in the output and skipped by `skip(bytes left)` bytes.
template<typename Skip>
QByteArray convert(const char *to, const char *from, const QByteArray &input, const QByteArray &question, Skip skip)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QByteArray();
    // Four output bytes per input byte plus 16 covers most conversions. Larger outputs grow
    // through E2BIG.
    QByteArray output(input.size() * 4 + 16, '\0');
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = input.size();
    char *out = output.data();
    size_t outLeft = output.size();
    while (inLeft > 0) {
        // A result other than -1 means all input was converted.
        if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1))
            break;
        // The output buffer is full: the write pointer is rebuilt after the resize, since the data
        // may have moved.
        if (errno == E2BIG) {
            const qsizetype used = out - output.data();
            output.resize(output.size() * 2);
            out = output.data() + used;
            outLeft = output.size() - used;
            continue;
        }
        // Invalid or incomplete input: write the replacement and step over it.
        const size_t step = qMin<size_t>(skip(reinterpret_cast<const unsigned char *>(in), inLeft), inLeft);
        in += step;
        inLeft -= step;
        // Makes room for the replacement before the memcpy below.
        if (outLeft < static_cast<size_t>(question.size())) {
            const qsizetype used = out - output.data();
            output.resize(output.size() * 2);
            out = output.data() + used;
            outLeft = output.size() - used;
        }
        memcpy(out, question.constData(), question.size());
        out += question.size();
        outLeft -= question.size();
    }
    iconv_close(cd);
    // Cuts the buffer down to the bytes actually written.
    output.truncate(out - output.data());
    return output;
}

// The length comes from the lead byte alone: 0xE2 gives 3, and a continuation or ASCII byte gives
// 1.
size_t utf8SequenceLength(const unsigned char *at, size_t)
{
    if (*at >= 0xF0)
        return 4;
    if (*at >= 0xE0)
        return 3;
    if (*at >= 0xC0)
        return 2;
    return 1;
}

} // namespace

QByteArray G_EncodeCodePage(const QString &text, int pageCode)
{
    return convert(iconvName(pageCode).constData(), "UTF-8", text.toUtf8(), "?", utf8SequenceLength);
}

QString G_DecodeCodePage(const QByteArray &bytes, int pageCode)
{
    const QByteArray utf8 = convert("UTF-8", iconvName(pageCode).constData(), bytes, "?",
                                    [](const unsigned char *, size_t) -> size_t { return 1; });
    return QString::fromUtf8(utf8);
}
