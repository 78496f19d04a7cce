/*
 * Writes a byte array through QSaveFile and turns each failing step into an exception whose
 * message names the file and the device's error text.
 */
#include "foundation/WholeFileWrite.h"

#include "foundation/Exceptions.h"
#include "foundation/FoundationStrings.h"

#include <QSaveFile>

void WriteWholeFile(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(FoundationStrings::FileCreateError().arg(fileName, file.errorString()));
    if (file.write(bytes) != bytes.size()) {
        // Read before cancelWriting, so the message keeps the cause of the failed write.
        const QString reason = file.errorString();
        file.cancelWriting();
        throw EWriteError(FoundationStrings::FileCreateError().arg(fileName, reason));
    }
    if (!file.commit())
        throw EWriteError(FoundationStrings::FileCreateError().arg(fileName, file.errorString()));
}
