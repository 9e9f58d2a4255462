/*
 * Defines the integer ids that tie the command table, the menus, the toolbar and the document
 * form's buttons together, plus the ids of the three status bar panes.
 */
#pragma once

// The numbers of the menu commands, toolbar buttons and status-bar panes.
namespace CommandId {
// Unscoped enums inside namespaces: the ids convert to int wherever commands are looked up by
// number, while the namespaces keep the names apart.
enum : int {
    FileNew = 57600,
    FileOpen = 57601,
    FileClose = 57602,
    FileSave = 57603,
    FilePrintSetup = 57606,
    FilePrint = 57607,
    FilePrintPreview = 57609,
    FileSavePdf = 32820,
    FileSaveEInvoice = 32821,
    FileSaveCiiXml = 32822,
    AppExit = 57665,
    AppAbout = 57664,
    Orders = 32813,
    SaveAsTemplate = 32811,
    Settings = 32775,
    Forms = 32782,
    Labels = 32812,
    ViewToolbar = 59392,
    ViewStatusBar = 59393,
    DataTransfer = 32778,
    EditCopy = 57634,
    EditCut = 57635,
    EditPaste = 57637,
    EditUndo = 57643,
    EditRedo = 57644,
    NewPosition = 32794,
    NewText = 32795,
    NewCombination = 32796,
    FinalSum = 32797,
    Subtotal = 32798,
    LoadPosition = 32799,
    PageBreak = 32800,
    DeleteRow = 32801,
    RowUp = 32802,
    RowDown = 32803,
    PriceReduction = 32804,
    TurnoverStatistics = 32809,
    ArticleStatistics = 32810,
    WindowNew = 57648,
    WindowArrange = 57649,
    WindowCascade = 57650,
    WindowTile = 57651,
};
}  // namespace CommandId

namespace StatusPaneId {
// These are the pane ids that the main window's setStatusPaneText, statusPaneText and statusPane
// take.
enum : int { Net = 1117, Gross = 1116, SiteSetup = 1119 };
}
