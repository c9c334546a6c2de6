// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sync/credentials.h"

#include <QProcess>

#include <cstring>

using namespace Qt::StringLiterals;

namespace notesync {

QString CredentialRequest::prompt() const
{
    switch (kind) {
    case Kind::UserName:
        return u"Username for '%1': "_s.arg(url);
    case Kind::Token:
        return u"Password for '%1': "_s.arg(url);
    case Kind::Passphrase:
        return u"Enter passphrase for key '%1': "_s.arg(keyFile);
    }
    return {};
}

void wipe(QByteArray &secret)
{
    if (secret.isEmpty())
        return;
    // Through a volatile pointer, so that the stores are not dropped as dead.
    volatile char *bytes = secret.data();
    for (qsizetype i = 0; i < secret.size(); ++i)
        bytes[i] = 0;
    secret.clear();
}

CredentialSource askpassSource(const QProcessEnvironment &environment)
{
    QString program = environment.value(u"GIT_ASKPASS"_s);
    if (program.isEmpty())
        program = environment.value(u"SSH_ASKPASS"_s);
    return [program, environment](const CredentialRequest &request) -> std::optional<QByteArray> {
        if (program.isEmpty() || request.attempt > 1)
            return std::nullopt;
        QProcess askpass;
        askpass.setProcessEnvironment(environment);
        // What the program says besides its answer is the user's to see, not the program's to read.
        askpass.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        askpass.start(program, {request.prompt()}, QIODevice::ReadOnly);
        // The user may take their time over a dialog: no limit but the program's own end.
        if (!askpass.waitForStarted(-1) || !askpass.waitForFinished(-1) ||
            askpass.exitStatus() != QProcess::NormalExit || askpass.exitCode() != 0) {
            QByteArray left = askpass.readAllStandardOutput();
            wipe(left);
            return std::nullopt;
        }
        QByteArray output = askpass.readAllStandardOutput();
        qsizetype end = output.indexOf('\n');
        if (end < 0)
            end = output.size();
        if (end > 0 && output[end - 1] == '\r')
            --end;
        QByteArray answer(output.constData(), end);
        wipe(output);
        return answer;
    };
}

} // namespace notesync
