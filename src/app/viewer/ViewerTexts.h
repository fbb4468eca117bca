#pragma once
// The viewer's own texts: the window caption with the program's version, the record count, the
// launch token and the start-up refusals.
#include "platform/FileVersion.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace auditra {

// The caption before start-up has read the version.
QString captionInicial();
// "[" + version + "] " + the caption before start-up.
QString captionComVersao(const QString& versao);

// The version as the caption shows it; a file without a version reads "0.0.0.0".
QString textoVersaoExe(const std::optional<FileVersion>& versao);

// The count text while a search result is open; `registros` is the rows fetched so far.
QString textoRegistrosEncontrados(int registros);
// The count text before any search.
QString textoSemRegistros();

// True when the first command-line argument (after the program's path) is exactly the launch
// token the suite's main module passes, letter case included.
bool lancadoPeloPrincipal(const QStringList& linhaDeComando);

// The event text as the detail memo shows it: the suite ends its lines with CR or with CR LF.
QString textoDoMemo(const QString& log);

QString captionAtencao();
// The station has no "system.ini": the program ends.
QString mensagemSemConfiguracaoDeConexao();
// The launch token is missing or wrong: the program ends.
QString onlyByMainModuleMessage();

} // namespace auditra
