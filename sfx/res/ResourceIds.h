#pragma once
// Resource and control ids shared by the resource scripts and the code: plain defines,
// since the resource compiler reads nothing else.

// The launcher's icon: the progress window's class icon and its large icon.
#define IDI_SETUP 128

// The progress window, pretty (icon and product line) and plain.
#define IDD_SELFEXTRACT_PRETTY 102
#define IDD_SELFEXTRACT_PLAIN 167
// Both templates name this window class; the progress dialog registers it.
#define SFX_DIALOG_CLASS_NAME "ZblSelfExtract-4290A5B0-2614-4EA9-97A6-2D8D7D190670"
#define IDC_PROGRESS_BAR 1000
#define IDC_STATUS_TEXT 1001
#define IDC_PRODUCT_NAME 1002
#define IDC_LARGE_ICON 1008

// The password question.
#define IDD_ENTER_PASSWORD 168
#define IDC_PASSWORD 1009

// The language question.
#define IDD_LANGUAGE_SELECTION 145
#define IDC_LANGUAGE_LIST 1006
#define IDC_LANGUAGE_PROMPT 1007
