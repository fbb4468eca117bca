#pragma once
// The entries of section VEXO that locate the suite's databases and folders, defaults applied,
// with the values derived from them.
#include <QChar>
#include <QString>

namespace auditra {

class VexoIni;

struct SuiteSettings {
    QString ano;                     // Ano, the exercise year as written
    QString servidor;                // Servidor; empty selects local mode
    QString servidorFotos;           // ServidorFOTOS
    QString servidorTabdef;          // ServidorTABDEF, else Servidor
    QString caminhoBaseDados;        // Caminho_Base_Dados, as the server sees it
    QString caminhoBaseFotos;        // Caminho_Base_Fotos
    QString caminhoBaseDadosTabdef;  // Caminho_Base_Dados_TABDEF, else raizDados
    QString diretorioServidor;       // Diretorio_Servidor, as the workstation sees it
    QString diretorioServidorTabdef; // Diretorio_Servidor_TABDEF, else Diretorio_Servidor
    QString diretorioServidorFotos;  // Diretorio_Servidor_FOTOS, else Diretorio_Servidor
    QString raizDados;               // suite root of caminhoBaseDados
    QString raizDir;                 // suite root of diretorioServidor
    QString raizDirT;                // suite root of diretorioServidorTabdef
    QChar serverSeparator;           // "/" when SO_Servidor is exactly "LINUX", else "\"

    static SuiteSettings read(const VexoIni& ini);
};

// The path up to and including its first "VEXO_8", matched without regard to case and written
// back in upper case; the whole path when it holds none.
QString suiteRoot(const QString& path);

} // namespace auditra
