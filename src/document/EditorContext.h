#pragma once

class ConfigStore;
class DocumentDialogs;
class PageLayouter;
class UserPrompts;

// What the calculation and the editing commands work with besides the
// document: the settings (VAT rates, database), the user, the dialogs and
// the page layout. Dialogs and layout may be absent (no dialog: cancelled;
// no layout: nothing happens, as without a form file).
struct EditorContext {
    const ConfigStore& config;
    UserPrompts& prompts;
    DocumentDialogs* dialogs = nullptr;
    PageLayouter* layouter = nullptr;
};
