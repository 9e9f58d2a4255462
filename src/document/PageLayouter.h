#pragma once

class CQuabexDoc;

// Decides the page breaks of a document before it is printed: inserts the
// automatic break rows ("A") and writes each row's page into column "Seite".
// Without a readable form file it changes nothing.
class PageLayouter {
  public:
    virtual ~PageLayouter() = default;
    virtual void layout(CQuabexDoc& doc) = 0;
};
