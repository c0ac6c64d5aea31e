#pragma once
// Ids of the dialog template that the stand-in's dialog tests run.
#define IDD_MFC_TEST_DIALOG 3001
#define IDC_MFC_TEST_EDIT 3101
#define IDD_MFC_CLASSIC_DIALOG 3002
