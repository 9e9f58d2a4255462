#pragma once

class CatalogLookup;
class ConfigStore;
class DocumentDialogs;
class PageLayouter;
class UserPrompts;

// What the calculation and the editing commands work with besides the
// document: the settings (VAT rates), the user, the dialogs, the page layout
// and the client's catalogs. Dialogs, layout and catalogs may be absent (no
// dialog: cancelled; no layout: nothing happens, as without a form file; no
// catalogs: nothing is found).
struct EditorContext {
    const ConfigStore& config;
    UserPrompts& prompts;
    DocumentDialogs* dialogs = nullptr;
    PageLayouter* layouter = nullptr;
    CatalogLookup* catalog = nullptr;
};
