#pragma once

#include <QMainWindow>

// The main window. Start-up and the document panels are added step by step.
class TMainFrm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainFrm(QWidget* parent = nullptr);
};
