#pragma once
// The entries of section VEXO that locate the suite's databases and folders, defaults applied,
// with the values derived from them.
#include <QChar>
#include <QString>

namespace auditra {

class VexoIni;

struct SuiteSettings {
    QString year;               // Ano, the exercise year as written
    QString server;             // Servidor; empty selects local mode
    QString photoServer;        // ServidorFOTOS
    QString tabdefServer;       // ServidorTABDEF, else Servidor
    QString databasePath;       // Caminho_Base_Dados, as the server sees it
    QString photoPath;          // Caminho_Base_Fotos
    QString tabdefDatabasePath; // Caminho_Base_Dados_TABDEF, else RaizDados
    QString serverFolder;       // Diretorio_Servidor, as the workstation sees it
    QString tabdefServerFolder; // Diretorio_Servidor_TABDEF, else Diretorio_Servidor
    QString photoServerFolder;  // Diretorio_Servidor_FOTOS, else Diretorio_Servidor
    QString databaseRoot;       // RaizDados, the suite root of Caminho_Base_Dados
    QString folderRoot;         // RaizDir, the suite root of Diretorio_Servidor
    QString tabdefFolderRoot;   // RaizDirT, the suite root of tabdefServerFolder
    QChar serverSeparator;      // "/" when SO_Servidor is exactly "LINUX", else "\"

    static SuiteSettings read(const VexoIni& ini);
};

// The path up to and including its first "VEXO_8", matched without regard to case and written
// back in upper case; the whole path when it holds none.
QString suiteRoot(const QString& path);

} // namespace auditra
