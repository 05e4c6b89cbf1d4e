/*
 * Converts Windows-1252 bytes to QString one at a time, with Append() as the common step for a
 * single byte. The '&' rules are applied apart from that, by StaticText() for drawing and by
 * Mnemonic() for the key.
 */
#include "ui/qt/qt_text.h"

#include "core/cp1252.h"

namespace ui::qt {
namespace {

constexpr char16_t kBlock = u'\u2588';

void Append(QString& out, unsigned char c) {
    if (c == 127) {
        out += QChar(kBlock);
        return;
    }
    char32_t u = cp1252::ToUnicode(c);
    out += QChar(static_cast<char16_t>(u));  // Windows-1252 maps into the BMP
}

}  // namespace

QString DisplayText(std::string_view text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (unsigned char c : text) Append(out, c);
    return out;
}

QString EditBoxText(std::string_view text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // Both bytes are consumed as one break; in CR CR LF the first CR becomes a block and the
        // rest a line break.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += QChar(u'\n');
            ++i;
        } else if (c < 32 && c != '\t') {
            out += QChar(kBlock);
        } else {
            Append(out, c);
        }
    }
    return out;
}

QString StaticText(std::string_view text, bool& richText) {
    // Even "&&" alone needs the loop below, which folds it into one ampersand. "&Ok" becomes an
    // underlined O and a plain k; a single '&' at the very end is dropped.
    richText = text.find('&') != std::string_view::npos;
    if (!richText) return DisplayText(text);
    QString html = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            QString c = DisplayText(text.substr(i, 1)).toHtmlEscaped();
            html += text[i] == '&' ? c : QStringLiteral("<u>") + c + QStringLiteral("</u>");
        } else if (text[i] != '&') {
            html += DisplayText(text.substr(i, 1)).toHtmlEscaped();
        }
    }
    html += QStringLiteral("</span>");
    return html;
}

char32_t Mnemonic(std::string_view text) {
    // Stopping one short keeps text[i + 1] in range, so a trailing '&' names nothing. "A&&B&C"
    // skips the pair and gives 'c'.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return QChar(static_cast<char16_t>(
                         cp1252::ToUnicode(static_cast<unsigned char>(text[i + 1]))))
            .toLower()
            .unicode();
    }
    return 0;
}

}  // namespace ui::qt
