#pragma once

#include <QString>
#include <stdexcept>

// A failing database operation. Carries the engine's own text, which the
// program shows to the user.
class DbError : public std::runtime_error {
  public:
    explicit DbError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}

    const QString& text() const { return text_; }

  private:
    QString text_;
};
