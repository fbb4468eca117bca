/*
 * Maps a database-client status code to a fixed Portuguese text, some cases adding the error's own
 * message or the support contact. A code outside the table gives no text, and clientStatusAdvice
 * then shows nothing.
 */
#include "errors/StatusCodeMessages.h"

namespace auditra {

// NOLINTNEXTLINE(readability-function-size): a table of cases, one for each status code.
std::optional<QString> statusCodeMessage(qint64 code, const QString& message, const SupportContact& support)
{
    // CR separates the lines within a text; the message box turns each CR into a line break.
    const QString kCr = QStringLiteral("\r");
    switch (code) {
    case 335544321:
        return QStringLiteral("Expressão numérica inválida ou string truncada. Contate Suporte");
    case 335544324:
        // The error's message is appended directly after the fixed text, with no separator.
        return QStringLiteral("Endereço inválido para o Banco de dados. Conexão não está Ativa") + message;
    case 335544346:
        return QStringLiteral("Tabelas de Sistema Corrompidas");
    case 335544363:
        return QStringLiteral("Operação inválida. Transação inválida ou Nula. Reinicie o Computador ");
    case 335544375:
        // Six lines joined by CR: the statement, a heading, three causes and what to check.
        return QStringLiteral("O Serviço do Interbase está desligado.") + kCr + QStringLiteral("Causas prováveis:")
            + kCr + QStringLiteral("(*) O Interbase Server não foi instalado") + kCr
            + QStringLiteral("(*) O Interbase Server foi desinstalado do Servidor") + kCr
            + QStringLiteral("(*) O Serviço do Interbase Server não está sendo ativado na inicalização do Windows")
            + kCr + QStringLiteral("digite CTRL+ALT+DEL Verifique se o serviço INTERBASE SERVER está ativo");
    // These two codes share one text, which the error's message follows.
    case 335544402:
    case 335544415:
        return QStringLiteral("Internal ERROR. ") + message;
    case 335544404:
        // The support contact's name ends the second line and its email ends the third; both come
        // from the deployment settings passed in the context.
        return QStringLiteral("Foi detecado corrupção no Banco de Dados.") + kCr
            + QStringLiteral(" Anote o módulo que está operando e contate ") + support.name + kCr
            + QStringLiteral("ou email ") + support.email;
    case 335544451:
        return QStringLiteral("A atualização atual conflita com outro processo na rede") + kCr
            + QStringLiteral("O Registro pode estar sendo atualizado por outro Usuário");
    case 335544466:
        return QStringLiteral("Este registro não pode ser excluído porque") + kCr
            + QStringLiteral("Existem outros que dependem dele e que não foram excluídos");
    case 335544472:
        return QStringLiteral("Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o Administrador")
            + message;
    case 335544517:
        return QStringLiteral("Exceção encontrata no banco de dados. ") + message;
    case 335544531:
        return QStringLiteral("Voce não pode entrar com um Registro NULO.");
    case 335544665:
        return QStringLiteral("Chave Primária já existente. Regitro não pode ser duplicado");
    case 335544676:
        return QStringLiteral("Falta de Memória no Servidor Interbase");
    case 335544706:
        // Here and in the next two cases the fixed text ends in a space, so the error's message
        // follows after that space.
        return QStringLiteral("O Nome do Servidor não foi Encontrado ") + message;
    case 335544721:
        return QStringLiteral("O servidor de rede selecionado no Brisdal não foi encontrado ") + message;
    case 335544722:
        return QStringLiteral("Erro na Conexão de Rede Local ") + message;
    case 335544726:
        return QStringLiteral("Erro Lendo dados da Conexão. Contate o Adminstrador da Rede");
    case 335544741:
        return QStringLiteral("Base de Dados está fora do ar. Favor entrar") + kCr
            + QStringLiteral("em contato com o responsável pela rede na ") + kCr
            + QStringLiteral("localidade selecionada ou tente mais tarde.");
    case 335544751:
        return QStringLiteral("O Protocolo de Rede informado na Conexão com o servidor Interbase é Inválido");
    case 335544753:
        return QStringLiteral("Usuário Já Existente no Interbase");
    case 335544754:
        return QStringLiteral("Erro Adicionando Usuário");
    case 335544755:
        return QStringLiteral("Erro Modificando dados do Usuário");
    case 335544756:
        return QStringLiteral("Erro deletando Usuário do Servidor Interbase");
    // Any other code, including the 0 that an error without codes yields, gives no text.
    default:
        return std::nullopt;
    }
}

} // namespace auditra
