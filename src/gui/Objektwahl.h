#pragma once

#include <QDialog>
#include <QStringList>
#include <optional>

class QListWidget;

// "Objektwahl": picks one of several objects of the client's object list.
class Objektwahl : public QDialog {
    Q_OBJECT

  public:
    // The lines in the order in which they are shown.
    explicit Objektwahl(const QStringList& lines, QWidget* parent = nullptr);

    // The index of the line chosen with OK.
    std::optional<int> chosen() const { return chosen_; }

  private:
    void choose();

    QListWidget* list_ = nullptr;
    std::optional<int> chosen_;
};
