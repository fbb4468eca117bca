#pragma once
// What the log report's page header and footer print besides the fixed texts: the filters in
// force and the printing date and time.
#include "app/search/LogSearch.h"

#include <QDateTime>
#include <QString>

namespace auditra {

struct LogReportHeader {
    QString date;    // lblData
    QString time;    // lblHora
    QString cpf;     // lblCPF
    QString user;    // lblUsuario
    QString action;  // lblAcao
    QString table;   // lblTabela
    QString program; // the program filter's label
    QString content; // lblConteudo
    QDateTime printedAt;

    // The labels from the filter panel's texts exactly as the controls hold them, untrimmed, so
    // an empty date prints as its mask with blanks.
    static LogReportHeader fromPanel(const LogFilter& panel, const QDateTime& printedAt);
};

} // namespace auditra
