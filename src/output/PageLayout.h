#pragma once

#include <functional>
#include <memory>

#include "document/PageLayouter.h"
#include "output/FormFile.h"
#include "output/PageRenderer.h"

class ConfigStore;
class QPaintDevice;
class UserPrompts;

// Decides the page breaks with the form file of the document, measuring each
// row exactly as the page renderer will print it. The device to measure on
// comes from a factory (the default printer in the program; the PDF device
// where there is none) and is opened once and kept, together with the cache of
// measured texts, so that the layout after an edit only measures what changed.
class FormPageLayouter : public PageLayouter {
  public:
    using DeviceFactory = std::function<std::unique_ptr<QPaintDevice>()>;

    // Without a factory the layout measures on the PDF device. A factory that
    // gives no device means there is no printer: the layout does nothing.
    FormPageLayouter(const ConfigStore& config, UserPrompts& prompts, DeviceFactory factory = {});
    // Reads the form file with the reader of the document, which its printing
    // uses too, so a missing file is reported only once.
    FormPageLayouter(const ConfigStore& config, UserPrompts& prompts, FormFileReader& reader,
                     DeviceFactory factory = {});
    ~FormPageLayouter() override;

    void layout(CQuabexDoc& doc) override;

    FormFileReader& reader() { return reader_; }

  private:
    bool openDevice();

    const ConfigStore& config_;
    UserPrompts& prompts_;
    std::unique_ptr<FormFileReader> ownReader_;
    FormFileReader& reader_;
    DeviceFactory factory_;
    std::unique_ptr<QPaintDevice> device_;
    std::unique_ptr<PageText> text_;
    bool deviceTried_ = false;
};
