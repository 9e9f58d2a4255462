#pragma once

#include <QString>
#include <stdexcept>
#include <utility>

// A failing database operation. Its text says first what failed, in German,
// then the engine's own words.
class DbError : public std::runtime_error {
  public:
    explicit DbError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}

    const QString& text() const { return text_; }

  private:
    QString text_;
};

// Runs work; a DbError it throws comes back with leadIn as its first line,
// so the user reads what failed ("Dokument 7 konnte nicht gespeichert
// werden.") before the engine's reason.
template <typename Work>
decltype(auto) withLeadIn(const QString& leadIn, Work&& work) {
    try {
        return std::forward<Work>(work)();
    } catch (const DbError& error) {
        throw DbError(leadIn + QLatin1Char('\n') + error.text());
    }
}
