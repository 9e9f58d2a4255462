#pragma once

#include <QList>
#include <QString>

#include "catalogs/CustomerRegister.h"
#include "document/CustomerFields.h"

class UserPrompts;

// Everything the customer dialog does, without the window: the list and its
// search, loading a row, the manual-head rule, OK and "Speichern". The
// dialog hands in what was typed (fields()), calls the handler and shows the
// fields again. Database errors are shown and change nothing.
class CustomerDialogLogic {
  public:
    CustomerDialogLogic(const CustomerFields& fields, const QString& databasePath,
                        UserPrompts& prompts);

    CustomerFields& fields() { return fields_; }
    const CustomerFields& fields() const { return fields_; }
    // The customers of the list, top to bottom.
    const QList<CustomerRecord>& list() const { return list_; }

    // Opening: every customer in the list; without a manual head the lines
    // show the record's fields.
    void open();
    // "Suchen": the customers whose name contains the text; all for an empty
    // text.
    void search(const QString& text);
    // A click on a list row: the record, its address block split into the
    // lines, a manual head when one of the first four lines differs from its
    // field (the fifth, the UID, is not compared).
    void loadRow(int row);
    // "Manueller Kopf" switched.
    void setManualHead(bool on);
    // OK: without a manual head the lines become the record's fields.
    void accept();
    // "Speichern": a customer with an Index is overwritten after asking (or
    // stored as a copy, with a new number); one without is stored as new with
    // the next number. The list shows the stored row. False when nothing was
    // stored.
    bool store();

    // The question before a customer is overwritten.
    static QString overwriteQuestion();
    // Asked when another workstation saved the customer after it was read.
    static QString changedElsewhereQuestion();

  private:
    CustomerRecord record() const;
    void showInList(const CustomerRecord& stored, bool appended);

    CustomerFields fields_;
    QString databasePath_;
    UserPrompts& prompts_;
    QList<CustomerRecord> list_;
};
