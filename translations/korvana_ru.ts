<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>db::Command</name>
    <message>
        <source>Invalid preset value for parameter '%1'</source>
        <translation>Недопустимое значение параметра «%1»</translation>
    </message>
    <message>
        <source>Parameter '%1' not found</source>
        <translation>Параметр «%1» не найден</translation>
    </message>
    <message>
        <source>Command has no connection</source>
        <translation>У команды нет соединения с сервером</translation>
    </message>
</context>
<context>
    <name>db::Connection</name>
    <message>
        <source>A value is longer than the server keeps for it. Shorten it and save again.</source>
        <translation>Значение длиннее, чем сервер может сохранить. Сократите его и сохраните ещё раз.</translation>
    </message>
    <message>
        <source>A number is larger than the server keeps for it. Correct it and save again.</source>
        <translation>Число больше, чем сервер может сохранить. Исправьте его и сохраните ещё раз.</translation>
    </message>
    <message>
        <source>Not connected to the server</source>
        <translation>Нет соединения с сервером</translation>
    </message>
    <message>
        <source>No connection to the server (%1). Nothing was changed; try again when the server can be reached.</source>
        <translation>Нет связи с сервером (%1). Ничего не изменено; повторите, когда сервер будет доступен.</translation>
    </message>
    <message>
        <source>The connection to the server was lost; nothing of this change was saved. Save it again.</source>
        <translation>Связь с сервером прервалась; это изменение не сохранено. Сохраните его ещё раз.</translation>
    </message>
    <message>
        <source>The connection to the server was lost and could not be made again (%1). Nothing is lost: what was not saved is kept; try again when the server can be reached.</source>
        <translation>Связь с сервером прервалась и не восстановилась (%1). Ничего не потеряно: несохранённое осталось на месте; повторите, когда сервер будет доступен.</translation>
    </message>
    <message>
        <source>The connection to the server was lost twice in a row while reading; try again.</source>
        <translation>Связь с сервером дважды подряд прервалась при чтении; повторите.</translation>
    </message>
    <message>
        <source>The connection to the server was lost and has been restored. What you were saving is kept but may not be saved yet: save it again.</source>
        <translation>Связь с сервером прерывалась и восстановлена. То, что вы сохраняли, осталось на месте, но могло не сохраниться: сохраните ещё раз.</translation>
    </message>
    <message>
        <source>Other workstations were changing the same rows at the same time, so this change could not be saved. It is kept; save it again.</source>
        <translation>Те же строки в это время меняли на других рабочих местах, поэтому изменение не сохранено. Оно осталось на месте; сохраните его ещё раз.</translation>
    </message>
    <message>
        <source>Out of memory while connecting</source>
        <translation>Не хватило памяти для соединения с сервером</translation>
    </message>
    <message>
        <source>No transaction is open</source>
        <translation>Транзакция не открыта</translation>
    </message>
    <message>
        <source>A transaction is already open</source>
        <translation>Транзакция уже открыта</translation>
    </message>
    <message>
        <source>The statement has %1 parameters but %2 named markers</source>
        <translation>В запросе %1 параметров, а именованных меток %2</translation>
    </message>
    <message>
        <source>The server did not accept the user name or password.</source>
        <translation>Сервер не принял имя пользователя или пароль.</translation>
    </message>
    <message>
        <source>No server named &quot;%1&quot; was found.</source>
        <translation>Сервер «%1» не найден.</translation>
    </message>
    <message>
        <source>The server &quot;%1&quot; cannot be reached.</source>
        <translation>Нет связи с сервером «%1».</translation>
    </message>
    <message>
        <source>The server &quot;%1&quot; does not offer encryption, and the connection settings require it.</source>
        <translation>Сервер «%1» не поддерживает шифрование, а настройки соединения его требуют.</translation>
    </message>
    <message>
        <source>The certificate of the server &quot;%1&quot; could not be checked against the certificate authority of the connection settings.</source>
        <translation>Сертификат сервера «%1» не подтверждается удостоверяющим центром из настроек соединения.</translation>
    </message>
    <message>
        <source>The connection to the server was lost as the change was being saved, and whether it was saved could not be found out. Save it again when the server can be reached: what was saved already is found, not stored twice.</source>
        <translation>Связь с сервером прервалась во время записи, и узнать, записано ли изменение, не удалось. Запишите его снова, когда сервер будет доступен: уже записанное будет найдено и не запишется дважды.</translation>
    </message>
</context>
<context>
    <name>db::Dataset</name>
    <message>
        <source>The row has been changed by another user</source>
        <translation>Запись изменена другим пользователем</translation>
    </message>
    <message>
        <source>The row has been deleted by another user</source>
        <translation>Запись удалена другим пользователем</translation>
    </message>
    <message>
        <source>Load the row as it is now and apply your changes to it again? Your values stay in the row until you save them.</source>
        <translation>Загрузить запись такой, какая она сейчас, и применить к ней ваши изменения? Ваши значения останутся в строке, пока вы их не сохраните.</translation>
    </message>
    <message>
        <source>Take the row off the list? Your changes to it cannot be saved any more.</source>
        <translation>Убрать запись из списка? Сохранить изменения в ней уже нельзя.</translation>
    </message>
    <message>
        <source>The row of &quot;%1&quot; has been changed by another user</source>
        <translation>Запись списка «%1» изменена другим пользователем</translation>
    </message>
    <message>
        <source>The row of &quot;%1&quot; has been deleted by another user</source>
        <translation>Запись списка «%1» удалена другим пользователем</translation>
    </message>
    <message>
        <source>The list cannot be filtered by %1: a filter is a field name, &quot;=&quot; and a number, True, False or a text in single quotes.</source>
        <translation>Список нельзя отобрать по условию %1: условие — это имя поля, «=» и число, True, False или текст в одинарных кавычках.</translation>
    </message>
    <message>
        <source>Field index %1 out of range</source>
        <translation>Номер поля %1 вне допустимых пределов</translation>
    </message>
    <message>
        <source>Cannot perform this operation on a closed dataset</source>
        <translation>Список не открыт, действие невозможно</translation>
    </message>
    <message>
        <source>Type mismatch for field '%1', expecting: %2 actual: %3</source>
        <translation>Тип поля «%1» не совпадает: ожидается %2, получен %3</translation>
    </message>
    <message>
        <source>Value %1 out of range for field '%2'</source>
        <translation>Значение %1 вне допустимых пределов для поля «%2»</translation>
    </message>
    <message>
        <source>Dataset '%1' has no key field to post by</source>
        <translation>У списка «%1» нет ключевого поля для сохранения</translation>
    </message>
    <message>
        <source>Dataset '%1' cannot be posted: its key column '%2' comes from no table</source>
        <translation>Список «%1» нельзя сохранить: его ключевая колонка «%2» не принадлежит ни одной таблице</translation>
    </message>
    <message>
        <source>Dataset '%1' cannot be posted: the row has no key</source>
        <translation>Список «%1» нельзя сохранить: у записи нет ключа</translation>
    </message>
    <message>
        <source>Fields of '%1' cannot be added while it is open</source>
        <translation>Поля списка «%1» нельзя добавлять, пока он открыт</translation>
    </message>
    <message>
        <source>Duplicate or empty field name '%1'</source>
        <translation>Имя поля «%1» пустое или уже занято</translation>
    </message>
    <message>
        <source>Dataset '%1' has no connection</source>
        <translation>У списка «%1» нет соединения с сервером</translation>
    </message>
    <message>
        <source>Cannot perform this operation on an empty dataset</source>
        <translation>Список пуст, действие невозможно</translation>
    </message>
    <message>
        <source>Dataset '%1' has no delete statement</source>
        <translation>В списке «%1» удалять записи нельзя</translation>
    </message>
</context>
<context>
    <name>korvana-report</name>
    <message>
        <source>Builds a report template against data files.</source>
        <translation>Строит отчет по шаблону и файлам данных.</translation>
    </message>
    <message>
        <source>The report template.</source>
        <translation>Шаблон отчета.</translation>
    </message>
    <message>
        <source>file</source>
        <translation>файл</translation>
    </message>
    <message>
        <source>A report dataset from a JSON or CSV file (repeatable).</source>
        <translation>Набор данных отчета из файла JSON или CSV (можно несколько).</translation>
    </message>
    <message>
        <source>name=file</source>
        <translation>имя=файл</translation>
    </message>
    <message>
        <source>Shows a detail's rows of the master's current row (repeatable).</source>
        <translation>Показывать строки подчиненного набора по текущей строке главного (можно несколько).</translation>
    </message>
    <message>
        <source>detail.field=master.field</source>
        <translation>подчиненный.поле=главный.поле</translation>
    </message>
    <message>
        <source>A variable for the report (repeatable).</source>
        <translation>Переменная отчета (можно несколько).</translation>
    </message>
    <message>
        <source>name=value</source>
        <translation>имя=значение</translation>
    </message>
    <message>
        <source>The file to write.</source>
        <translation>Файл, который записать.</translation>
    </message>
    <message>
        <source>pdf, png, html or xlsx (default: from the extension).</source>
        <translation>pdf, png, html или xlsx (по умолчанию по расширению файла).</translation>
    </message>
    <message>
        <source>format</source>
        <translation>формат</translation>
    </message>
    <message>
        <source>PNG resolution (default 150).</source>
        <translation>Разрешение PNG (по умолчанию 150).</translation>
    </message>
    <message>
        <source>dpi</source>
        <translation>разрешение</translation>
    </message>
    <message>
        <source>Document title.</source>
        <translation>Заголовок документа.</translation>
    </message>
    <message>
        <source>text</source>
        <translation>текст</translation>
    </message>
    <message>
        <source>--template and --output are needed (see --help)</source>
        <translation>нужны --template и --output (см. --help)</translation>
    </message>
    <message>
        <source>--data %1: expected name=file</source>
        <translation>--data %1: ожидается имя=файл</translation>
    </message>
    <message>
        <source>--link %1: expected detail.field=master.field</source>
        <translation>--link %1: ожидается подчиненный.поле=главный.поле</translation>
    </message>
    <message>
        <source>--link %1: both datasets must be given with --data</source>
        <translation>--link %1: оба набора данных должны быть заданы через --data</translation>
    </message>
    <message>
        <source>--var %1: expected name=value</source>
        <translation>--var %1: ожидается имя=значение</translation>
    </message>
    <message>
        <source>unknown format &quot;%1&quot;</source>
        <translation>неизвестный формат «%1»</translation>
    </message>
    <message>
        <source>%1: cannot tell the format; use --format</source>
        <translation>%1: формат не ясен; укажите --format</translation>
    </message>
    <message>
        <source>--dpi must be between 1 and 2400</source>
        <translation>--dpi должно быть от 1 до 2400</translation>
    </message>
    <message>
        <source>%1 pages written to %2</source>
        <translation>Записано страниц: %1, файл %2</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>строка %1: %2</translation>
    </message>
    <message>
        <source>every row must be an object</source>
        <translation>каждая строка должна быть объектом</translation>
    </message>
    <message>
        <source>every row must be an array of values</source>
        <translation>каждая строка должна быть массивом значений</translation>
    </message>
    <message>
        <source>expected an array of objects, or an object with &quot;fields&quot; and &quot;rows&quot;</source>
        <translation>ожидается массив объектов или объект с «fields» и «rows»</translation>
    </message>
    <message>
        <source>line %1: a quoted value is not closed</source>
        <translation>строка %1: значение в кавычках не закрыто</translation>
    </message>
    <message>
        <source>no header line</source>
        <translation>нет строки заголовка</translation>
    </message>
    <message>
        <source>unknown data format (use .json or .csv)</source>
        <translation>неизвестный формат данных (используйте .json или .csv)</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>предупреждение: %1</translation>
    </message>
</context>
<context>
    <name>report::Builder</name>
    <message>
        <source>%1: %2: the rich text nests its tags deeper than %3 levels</source>
        <translation>%1: %2: разметка текста вложена глубже %3 уровней</translation>
    </message>
    <message>
        <source>%1: %2: &quot;%3&quot; is not a data band</source>
        <translation>%1: %2: «%3» не бэнд данных</translation>
    </message>
    <message>
        <source>%1: %2: expression [%3]: %4</source>
        <translation>%1: %2: выражение [%3]: %4</translation>
    </message>
    <message>
        <source>%1: %2: line %3: %4</source>
        <translation>%1: %2: строка %3: %4</translation>
    </message>
    <message>
        <source>%1: %2: name the data band of the aggregate in [%3]</source>
        <translation>%1: %2: укажите бэнд данных для итога в [%3]</translation>
    </message>
    <message>
        <source>%1: %2: the function failed</source>
        <translation>%1: %2: функция завершилась с ошибкой</translation>
    </message>
    <message>
        <source>%1: %2: the report dataset &quot;%3&quot; has no field &quot;%4&quot;</source>
        <translation>%1: %2: в наборе данных отчета «%3» нет поля «%4»</translation>
    </message>
    <message>
        <source>%1: %2: the report dataset &quot;%3&quot; is not available</source>
        <translation>%1: %2: набор данных отчета «%3» недоступен</translation>
    </message>
    <message>
        <source>%1: %2: the script has no function &quot;%3&quot;</source>
        <translation>%1: %2: в сценарии нет функции «%3»</translation>
    </message>
    <message>
        <source>%1: %2: the script ran longer than %3 s and was stopped</source>
        <translation>%1: %2: сценарий работал дольше %3 с и был остановлен</translation>
    </message>
    <message>
        <source>%1: a band cannot be placed</source>
        <translation>%1: бэнд не помещается на страницу</translation>
    </message>
    <message>
        <source>%1: band &quot;%2&quot;: %3</source>
        <translation>%1: бэнд «%2»: %3</translation>
    </message>
    <message>
        <source>%1: expression [%2]</source>
        <translation>%1: выражение [%2]</translation>
    </message>
    <message>
        <source>%1: page &quot;%2&quot;: the page header and footer leave no room for the other bands</source>
        <translation>%1: страница «%2»: заголовок и подвал страницы не оставляют места для других бэндов</translation>
    </message>
    <message>
        <source>%1: the build took longer than %2 s and was stopped</source>
        <translation>%1: построение отчета заняло больше %2 с и было остановлено</translation>
    </message>
    <message>
        <source>%1: the build was cancelled</source>
        <translation>%1: построение отчета прервано</translation>
    </message>
    <message>
        <source>%1: the report has more than %2 pages</source>
        <translation>%1: в отчете больше %2 страниц</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: %2 cannot be set to %3 (%4)</source>
        <translation>«%1»: свойству %2 нельзя задать значение %3 (нужно: %4)</translation>
    </message>
    <message>
        <source>a colour name or #rrggbb</source>
        <translation>название цвета или #rrggbb</translation>
    </message>
    <message>
        <source>a data footer needs a data band above it</source>
        <translation>над подвалом данных должен быть бэнд данных</translation>
    </message>
    <message>
        <source>a detail band needs a master band above it</source>
        <translation>над подчиненными данными должны быть главные данные</translation>
    </message>
    <message>
        <source>a group footer needs a group header above it</source>
        <translation>над подвалом группы должен быть заголовок группы</translation>
    </message>
    <message>
        <source>a group header needs a condition</source>
        <translation>у заголовка группы должно быть условие</translation>
    </message>
    <message>
        <source>a group header needs a data band below it</source>
        <translation>под заголовком группы должен быть бэнд данных</translation>
    </message>
    <message>
        <source>a position in millimetres</source>
        <translation>положение в миллиметрах</translation>
    </message>
    <message>
        <source>a size in millimetres, 0 or more</source>
        <translation>размер в миллиметрах, 0 или больше</translation>
    </message>
    <message>
        <source>a size in points above 0 and below 1000</source>
        <translation>размер в пунктах больше 0 и меньше 1000</translation>
    </message>
    <message>
        <source>a sub-detail band needs a detail band above it</source>
        <translation>над данными третьего уровня должны быть подчиненные данные</translation>
    </message>
    <message>
        <source>script</source>
        <translation>сценарий</translation>
    </message>
    <message>
        <source>variable %1</source>
        <translation>переменная %1</translation>
    </message>
    <message>
        <source>%1: %2: the script took more than %3 MB of memory and was stopped</source>
        <translation>%1: %2: сценарий занял больше %3 МБ памяти и был остановлен</translation>
    </message>
    <message>
        <source>%1: %2: the picture of %3 on page %4 cannot be read</source>
        <translation>%1: %2: картинку из %3 на странице %4 прочитать нельзя</translation>
    </message>
    <message>
        <source>%1: %2 more warnings</source>
        <translation>%1: и ещё предупреждений: %2</translation>
    </message>
    <message>
        <source>a data band of level %1 needs one of level %2 above it</source>
        <translation>над бэндом данных уровня %1 нужен бэнд уровня %2</translation>
    </message>
</context>
<context>
    <name>report::Engine</name>
    <message>
        <source>%1: unknown export format</source>
        <translation>%1: неизвестный формат экспорта</translation>
    </message>
    <message>
        <source>a function needs a result type</source>
        <translation>у функции должен быть тип результата</translation>
    </message>
    <message>
        <source>a procedure has no result type</source>
        <translation>у процедуры не бывает типа результата</translation>
    </message>
    <message>
        <source>a report is already being built</source>
        <translation>отчет уже строится</translation>
    </message>
    <message>
        <source>an empty parameter</source>
        <translation>пустой параметр</translation>
    </message>
    <message>
        <source>not a procedure or function declaration</source>
        <translation>это не объявление процедуры или функции</translation>
    </message>
    <message>
        <source>the parameter &quot;%1&quot; is not a name</source>
        <translation>параметр «%1» не является именем</translation>
    </message>
    <message>
        <source>the parameter type &quot;%1&quot; is not a name</source>
        <translation>тип параметра «%1» не является именем</translation>
    </message>
    <message>
        <source>report</source>
        <translation>отчет</translation>
    </message>
</context>
<context>
    <name>report::Export</name>
    <message>
        <source>%1: the PDF file cannot be written</source>
        <translation>%1: не удалось записать файл PDF</translation>
    </message>
    <message>
        <source>%1: the export was cancelled</source>
        <translation>%1: экспорт прерван</translation>
    </message>
    <message>
        <source>%1: the file cannot be written</source>
        <translation>%1: не удалось записать файл</translation>
    </message>
    <message>
        <source>%1: the page is too large for %2 dpi</source>
        <translation>%1: страница слишком велика для %2 точек на дюйм</translation>
    </message>
    <message>
        <source>%1: too many columns for a sheet</source>
        <translation>%1: слишком много колонок для листа</translation>
    </message>
    <message>
        <source>printing failed</source>
        <translation>печать не удалась</translation>
    </message>
    <message>
        <source>the page range holds no page</source>
        <translation>в заданном диапазоне нет ни одной страницы</translation>
    </message>
    <message>
        <source>the printer cannot start</source>
        <translation>принтер не удалось запустить</translation>
    </message>
    <message>
        <source>the printing was cancelled</source>
        <translation>печать прервана</translation>
    </message>
    <message>
        <source>there is nothing to print</source>
        <translation>печатать нечего</translation>
    </message>
    <message>
        <source>unknown export format</source>
        <translation>неизвестный формат экспорта</translation>
    </message>
</context>
<context>
    <name>report::Expression</name>
    <message>
        <source>brackets nested deeper than %1 levels in &quot;%2&quot;</source>
        <translation>скобки вложены глубже %1 уровней в «%2»</translation>
    </message>
    <message>
        <source>%1 needs an expression in &quot;%2&quot;</source>
        <translation>%1: нужно выражение в «%2»</translation>
    </message>
    <message>
        <source>empty expression</source>
        <translation>пустое выражение</translation>
    </message>
    <message>
        <source>unbalanced parentheses in &quot;%1&quot;</source>
        <translation>непарные скобки в «%1»</translation>
    </message>
    <message>
        <source>unterminated field name in &quot;%1&quot;</source>
        <translation>незакрытое имя поля в «%1»</translation>
    </message>
    <message>
        <source>unterminated string in &quot;%1&quot;</source>
        <translation>незакрытая строка в «%1»</translation>
    </message>
</context>
<context>
    <name>report::PageList</name>
    <message>
        <source>the pages of the report cannot be kept in the temporary file %1: %2</source>
        <translation>страницы отчета нельзя сохранить во временном файле %1: %2</translation>
    </message>
</context>
<context>
    <name>report::PreparedDocument</name>
    <message>
        <source>invalid %1</source>
        <translation>неверное значение: %1</translation>
    </message>
    <message>
        <source>invalid %1 %2</source>
        <translation>неверное значение: %1 %2</translation>
    </message>
    <message>
        <source>invalid %1 (colour kind %2)</source>
        <translation>неверное значение: %1 (вид цвета %2)</translation>
    </message>
    <message>
        <source>invalid font size</source>
        <translation>неверный размер шрифта</translation>
    </message>
    <message>
        <source>invalid number of %1 (%2)</source>
        <translation>неверное количество: %1 (%2)</translation>
    </message>
    <message>
        <source>not a prepared report</source>
        <translation>это не готовый отчет</translation>
    </message>
    <message>
        <source>prepared report version %1 is newer than this program reads</source>
        <translation>готовый отчет версии %1 новее, чем может прочитать эта программа</translation>
    </message>
    <message>
        <source>the document could not be written</source>
        <translation>не удалось записать документ</translation>
    </message>
    <message>
        <source>the prepared report is damaged</source>
        <translation>готовый отчет поврежден</translation>
    </message>
    <message>
        <source>the prepared report is damaged (invalid number of pages)</source>
        <translation>готовый отчет поврежден (неверное число страниц)</translation>
    </message>
    <message>
        <source>the prepared report is damaged: page %1, %2</source>
        <translation>готовый отчет поврежден: страница %1, %2</translation>
    </message>
    <message>
        <source>frame width</source>
        <translation>толщина рамки</translation>
    </message>
    <message>
        <source>frame colour</source>
        <translation>цвет рамки</translation>
    </message>
    <message>
        <source>frame style</source>
        <translation>стиль рамки</translation>
    </message>
    <message>
        <source>page width</source>
        <translation>ширина страницы</translation>
    </message>
    <message>
        <source>page height</source>
        <translation>высота страницы</translation>
    </message>
    <message>
        <source>page margin</source>
        <translation>поле страницы</translation>
    </message>
    <message>
        <source>items</source>
        <translation>объекты</translation>
    </message>
    <message>
        <source>item kind</source>
        <translation>вид объекта</translation>
    </message>
    <message>
        <source>item position</source>
        <translation>положение объекта</translation>
    </message>
    <message>
        <source>text lines</source>
        <translation>строки текста</translation>
    </message>
    <message>
        <source>line height</source>
        <translation>высота строки</translation>
    </message>
    <message>
        <source>font</source>
        <translation>шрифт</translation>
    </message>
    <message>
        <source>text colour</source>
        <translation>цвет текста</translation>
    </message>
    <message>
        <source>alignment</source>
        <translation>выравнивание</translation>
    </message>
    <message>
        <source>padding</source>
        <translation>отступ</translation>
    </message>
    <message>
        <source>fill colour</source>
        <translation>цвет заливки</translation>
    </message>
    <message>
        <source>picture mode</source>
        <translation>режим рисунка</translation>
    </message>
    <message>
        <source>line end</source>
        <translation>конец линии</translation>
    </message>
    <message>
        <source>line colour</source>
        <translation>цвет линии</translation>
    </message>
    <message>
        <source>line width</source>
        <translation>толщина линии</translation>
    </message>
    <message>
        <source>line style</source>
        <translation>стиль линии</translation>
    </message>
    <message>
        <source>invalid number of a text</source>
        <translation>неверное число текста</translation>
    </message>
    <message>
        <source>the prepared report is damaged (%1)</source>
        <translation>готовый отчет поврежден (%1)</translation>
    </message>
    <message>
        <source>warnings</source>
        <translation>предупреждения</translation>
    </message>
    <message>
        <source>invalid angle</source>
        <translation>неверный угол</translation>
    </message>
    <message>
        <source>invalid opacity</source>
        <translation>неверная непрозрачность</translation>
    </message>
    <message>
        <source>invalid rich text</source>
        <translation>неверный оформленный текст</translation>
    </message>
    <message>
        <source>invalid path curve</source>
        <translation>неверная кривая контура</translation>
    </message>
    <message>
        <source>path elements</source>
        <translation>элементы контура</translation>
    </message>
    <message>
        <source>path element</source>
        <translation>элемент контура</translation>
    </message>
    <message>
        <source>path point</source>
        <translation>точка контура</translation>
    </message>
</context>
<context>
    <name>report::Template</name>
    <message>
        <source>line %1: &lt;%2&gt; has an unknown attribute &quot;%3&quot;; it is left out</source>
        <translation>строка %1: у &lt;%2&gt; неизвестный атрибут «%3»; он пропущен</translation>
    </message>
    <message>
        <source>%1: not found</source>
        <translation>%1: файл не найден</translation>
    </message>
    <message>
        <source>%1: the file is larger than %2 MB</source>
        <translation>%1: файл больше %2 МБ</translation>
    </message>
    <message>
        <source>&lt;%1&gt; lacks the attribute %2</source>
        <translation>у &lt;%1&gt; нет атрибута %2</translation>
    </message>
    <message>
        <source>content after the end of &lt;report&gt;</source>
        <translation>данные после конца &lt;report&gt;</translation>
    </message>
    <message>
        <source>document type declarations are not allowed</source>
        <translation>объявления типа документа не допускаются</translation>
    </message>
    <message>
        <source>format version %1 is newer than this program reads (%2)</source>
        <translation>версия формата %1 новее, чем может прочитать эта программа (%2)</translation>
    </message>
    <message>
        <source>invalid value &quot;%1&quot; of %2 in &lt;%3&gt;</source>
        <translation>неверное значение «%1» атрибута %2 в &lt;%3&gt;</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>строка %1: %2</translation>
    </message>
    <message>
        <source>processing instructions are not allowed</source>
        <translation>инструкции обработки не допускаются</translation>
    </message>
    <message>
        <source>the file ends too early</source>
        <translation>файл обрывается раньше времени</translation>
    </message>
    <message>
        <source>the file holds no element</source>
        <translation>в файле нет ни одного элемента</translation>
    </message>
    <message>
        <source>the file is larger than %1 MB</source>
        <translation>файл больше %1 МБ</translation>
    </message>
    <message>
        <source>the image of picture &quot;%1&quot; cannot be read</source>
        <translation>не удалось прочитать изображение рисунка «%1»</translation>
    </message>
    <message>
        <source>the margins of page &quot;%1&quot; leave no room</source>
        <translation>поля страницы «%1» не оставляют места</translation>
    </message>
    <message>
        <source>the name &quot;%1&quot; is used more than once</source>
        <translation>имя «%1» встречается больше одного раза</translation>
    </message>
    <message>
        <source>the paper of page &quot;%1&quot; has no area</source>
        <translation>у бумаги страницы «%1» нулевая площадь</translation>
    </message>
    <message>
        <source>the report has no page</source>
        <translation>в отчете нет ни одной страницы</translation>
    </message>
    <message>
        <source>the root element is &lt;%1&gt;, not &lt;report&gt;</source>
        <translation>корневой элемент — &lt;%1&gt;, а не &lt;report&gt;</translation>
    </message>
    <message>
        <source>the version is missing or invalid</source>
        <translation>версия не указана или неверна</translation>
    </message>
    <message>
        <source>undeclared entity reference &quot;%1&quot;</source>
        <translation>ссылка на необъявленную сущность «%1»</translation>
    </message>
    <message>
        <source>unexpected element &lt;%1&gt;</source>
        <translation>неожиданный элемент &lt;%1&gt;</translation>
    </message>
    <message>
        <source>unexpected text &quot;%1&quot;</source>
        <translation>неожиданный текст «%1»</translation>
    </message>
    <message>
        <source>unknown element &lt;%1&gt;</source>
        <translation>неизвестный элемент &lt;%1&gt;</translation>
    </message>
    <message>
        <source>the image of the watermark cannot be read</source>
        <translation>картинку водяного знака прочитать нельзя</translation>
    </message>
</context>

<context>
    <name>report::DataTree</name>
    <message>
        <source>Data</source>
        <translation>Данные</translation>
    </message>
    <message>
        <source>Drag a field onto a band to show it in the report</source>
        <translation>Перетащите поле на бэнд, чтобы показать его в отчете</translation>
    </message>
    <message>
        <source>The program has no dataset of this name</source>
        <translation>В программе нет набора данных с таким именем</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Системные</translation>
    </message>
    <message>
        <source>The page number</source>
        <translation>Номер страницы</translation>
    </message>
    <message>
        <source>The number of pages</source>
        <translation>Число страниц</translation>
    </message>
    <message>
        <source>The row number in the data band</source>
        <translation>Номер строки в бэнде данных</translation>
    </message>
    <message>
        <source>Today&apos;s date</source>
        <translation>Сегодняшняя дата</translation>
    </message>
    <message>
        <source>The time the report is built</source>
        <translation>Время построения отчета</translation>
    </message>
    <message>
        <source>Variables</source>
        <translation>Переменные</translation>
    </message>
</context>
<context>
    <name>report::DesignCanvas</name>
    <message>
        <source>This page has no bands yet.
Texts, fields and pictures are placed on bands: add one with &quot;Add band&quot; on the tool bar (a report title, master data for the rows, a page footer), then click on it with a tool or drag a field onto it.</source>
        <translation>На этой странице еще нет бэндов.
Тексты, поля и рисунки размещаются на бэндах: добавьте бэнд кнопкой «Добавить бэнд» на панели инструментов (заголовок отчета, главные данные для строк, подвал страницы), затем щелкните по нему инструментом или перетащите на него поле.</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Перемещение</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>Изменение размера</translation>
    </message>
</context>
<context>
    <name>report::DesignDocument</name>
    <message>
        <source>Hide</source>
        <translation>Скрыть</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Показать</translation>
    </message>
    <message>
        <source>Insert %1</source>
        <translation>Вставка: %1</translation>
    </message>
    <message>
        <source>Insert field %1</source>
        <translation>Вставка поля %1</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Перемещение</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>Изменение размера</translation>
    </message>
    <message>
        <source>Rename %1</source>
        <translation>Переименование %1</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Align</source>
        <translation>Выравнивание</translation>
    </message>
    <message>
        <source>Bring to front</source>
        <translation>На передний план</translation>
    </message>
    <message>
        <source>Send to back</source>
        <translation>На задний план</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Вставка</translation>
    </message>
    <message>
        <source>Report title</source>
        <translation>Заголовок отчета</translation>
    </message>
    <message>
        <source>Report summary</source>
        <translation>Итог отчета</translation>
    </message>
    <message>
        <source>Page header</source>
        <translation>Заголовок страницы</translation>
    </message>
    <message>
        <source>Page footer</source>
        <translation>Подвал страницы</translation>
    </message>
    <message>
        <source>Column header</source>
        <translation>Заголовок колонки</translation>
    </message>
    <message>
        <source>Master data</source>
        <translation>Главные данные</translation>
    </message>
    <message>
        <source>Detail data</source>
        <translation>Подчиненные данные</translation>
    </message>
    <message>
        <source>Subdetail data</source>
        <translation>Данные третьего уровня</translation>
    </message>
    <message>
        <source>Group header</source>
        <translation>Заголовок группы</translation>
    </message>
    <message>
        <source>Group footer</source>
        <translation>Подвал группы</translation>
    </message>
    <message>
        <source>Data header</source>
        <translation>Заголовок данных</translation>
    </message>
    <message>
        <source>Data footer</source>
        <translation>Подвал данных</translation>
    </message>
    <message>
        <source>Add band %1</source>
        <translation>Добавление бэнда: %1</translation>
    </message>
    <message>
        <source>Delete band %1</source>
        <translation>Удаление бэнда: %1</translation>
    </message>
    <message>
        <source>Move band up</source>
        <translation>Бэнд выше</translation>
    </message>
    <message>
        <source>Move band down</source>
        <translation>Бэнд ниже</translation>
    </message>
    <message>
        <source>Band height</source>
        <translation>Высота бэнда</translation>
    </message>
    <message>
        <source>Add page %1</source>
        <translation>Добавление страницы %1</translation>
    </message>
    <message>
        <source>Delete page %1</source>
        <translation>Удаление страницы %1</translation>
    </message>
    <message>
        <source>Edit script</source>
        <translation>Правка сценария</translation>
    </message>
    <message>
        <source>Page setup</source>
        <translation>Параметры страницы</translation>
    </message>
    <message>
        <source>Add handler %1</source>
        <translation>Добавление обработчика %1</translation>
    </message>
    <message>
        <source>Watermark</source>
        <translation>Водяной знак</translation>
    </message>
</context>
<context>
    <name>report::DesignerWindow</name>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Новый</translation>
    </message>
    <message>
        <source>Start a new empty report</source>
        <translation>Начать новый пустой отчет</translation>
    </message>
    <message>
        <source>New from &amp;template...</source>
        <translation>Новый по &amp;шаблону...</translation>
    </message>
    <message>
        <source>Start a new report from a template of the templates folder</source>
        <translation>Начать новый отчет по шаблону из папки шаблонов</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Открыть...</translation>
    </message>
    <message>
        <source>Open a report</source>
        <translation>Открыть отчет</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Сохранить</translation>
    </message>
    <message>
        <source>Save the report</source>
        <translation>Сохранить отчет</translation>
    </message>
    <message>
        <source>Save &amp;as...</source>
        <translation>Сохранить &amp;как...</translation>
    </message>
    <message>
        <source>Save the report under another name</source>
        <translation>Сохранить отчет под другим именем</translation>
    </message>
    <message>
        <source>Pre&amp;view</source>
        <translation>&amp;Просмотр</translation>
    </message>
    <message>
        <source>Prepare the report and show it</source>
        <translation>Построить отчет и показать его</translation>
    </message>
    <message>
        <source>Page set&amp;up...</source>
        <translation>Пара&amp;метры страницы...</translation>
    </message>
    <message>
        <source>Paper, orientation and margins</source>
        <translation>Бумага, ориентация и поля</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Закрыть</translation>
    </message>
    <message>
        <source>Close the designer</source>
        <translation>Закрыть дизайнер</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Отменить</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Повторить</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>Вы&amp;резать</translation>
    </message>
    <message>
        <source>Cut the selected objects</source>
        <translation>Вырезать выделенные объекты</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Копировать</translation>
    </message>
    <message>
        <source>Copy the selected objects</source>
        <translation>Копировать выделенные объекты</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>Вст&amp;авить</translation>
    </message>
    <message>
        <source>Paste objects onto the selected band</source>
        <translation>Вставить объекты на выделенный бэнд</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Удалить</translation>
    </message>
    <message>
        <source>Delete the selected objects or band</source>
        <translation>Удалить выделенные объекты или бэнд</translation>
    </message>
    <message>
        <source>Bring to front</source>
        <translation>На передний план</translation>
    </message>
    <message>
        <source>Draw the selected objects over the others</source>
        <translation>Рисовать выделенные объекты поверх остальных</translation>
    </message>
    <message>
        <source>Send to back</source>
        <translation>На задний план</translation>
    </message>
    <message>
        <source>Draw the selected objects under the others</source>
        <translation>Рисовать выделенные объекты под остальными</translation>
    </message>
    <message>
        <source>Select &amp;all</source>
        <translation>Выделить &amp;все</translation>
    </message>
    <message>
        <source>Select every object of the band</source>
        <translation>Выделить все объекты бэнда</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Выбор</translation>
    </message>
    <message>
        <source>Select, move and resize objects</source>
        <translation>Выделение, перемещение и изменение размера объектов</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Текст</translation>
    </message>
    <message>
        <source>Insert a text: click or drag on a band</source>
        <translation>Вставить текст: щелкните или протяните по бэнду</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Рисунок</translation>
    </message>
    <message>
        <source>Insert a picture: click or drag on a band</source>
        <translation>Вставить рисунок: щелкните или протяните по бэнду</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Линия</translation>
    </message>
    <message>
        <source>Insert a line: drag on a band</source>
        <translation>Вставить линию: протяните по бэнду</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Прямоугольник</translation>
    </message>
    <message>
        <source>Insert a rectangle: click or drag on a band</source>
        <translation>Вставить прямоугольник: щелкните или протяните по бэнду</translation>
    </message>
    <message>
        <source>Align left edges</source>
        <translation>Выровнять по левому краю</translation>
    </message>
    <message>
        <source>Align horizontal centres</source>
        <translation>Выровнять центры по горизонтали</translation>
    </message>
    <message>
        <source>Align right edges</source>
        <translation>Выровнять по правому краю</translation>
    </message>
    <message>
        <source>Align top edges</source>
        <translation>Выровнять по верхнему краю</translation>
    </message>
    <message>
        <source>Align vertical centres</source>
        <translation>Выровнять центры по вертикали</translation>
    </message>
    <message>
        <source>Align bottom edges</source>
        <translation>Выровнять по нижнему краю</translation>
    </message>
    <message>
        <source>Same width</source>
        <translation>Одинаковая ширина</translation>
    </message>
    <message>
        <source>Same height</source>
        <translation>Одинаковая высота</translation>
    </message>
    <message>
        <source>Align to grid</source>
        <translation>Выровнять по сетке</translation>
    </message>
    <message>
        <source>Snap to grid</source>
        <translation>Привязка к сетке</translation>
    </message>
    <message>
        <source>Objects land on the grid when moved or resized</source>
        <translation>Объекты при перемещении и изменении размера ложатся на сетку</translation>
    </message>
    <message>
        <source>Show grid</source>
        <translation>Показать сетку</translation>
    </message>
    <message>
        <source>Show the grid on the bands</source>
        <translation>Показывать сетку на бэндах</translation>
    </message>
    <message>
        <source>Add a band: %1</source>
        <translation>Добавить бэнд: %1</translation>
    </message>
    <message>
        <source>Remove band</source>
        <translation>Удалить бэнд</translation>
    </message>
    <message>
        <source>Remove the selected band</source>
        <translation>Удалить выделенный бэнд</translation>
    </message>
    <message>
        <source>Move band up</source>
        <translation>Бэнд выше</translation>
    </message>
    <message>
        <source>Move the selected band up</source>
        <translation>Переместить выделенный бэнд выше</translation>
    </message>
    <message>
        <source>Move band down</source>
        <translation>Бэнд ниже</translation>
    </message>
    <message>
        <source>Move the selected band down</source>
        <translation>Переместить выделенный бэнд ниже</translation>
    </message>
    <message>
        <source>New page</source>
        <translation>Новая страница</translation>
    </message>
    <message>
        <source>Add a page to the report</source>
        <translation>Добавить страницу в отчет</translation>
    </message>
    <message>
        <source>Delete page</source>
        <translation>Удалить страницу</translation>
    </message>
    <message>
        <source>Delete the page shown</source>
        <translation>Удалить показанную страницу</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Крупнее</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Мельче</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Правка</translation>
    </message>
    <message>
        <source>&amp;Insert</source>
        <translation>&amp;Вставка</translation>
    </message>
    <message>
        <source>&amp;Band</source>
        <translation>&amp;Бэнд</translation>
    </message>
    <message>
        <source>&amp;Add band</source>
        <translation>&amp;Добавить бэнд</translation>
    </message>
    <message>
        <source>&amp;Page</source>
        <translation>&amp;Страница</translation>
    </message>
    <message>
        <source>&amp;Arrange</source>
        <translation>&amp;Расположение</translation>
    </message>
    <message>
        <source>Add band</source>
        <translation>Добавить бэнд</translation>
    </message>
    <message>
        <source>Add a band to the page</source>
        <translation>Добавить бэнд на страницу</translation>
    </message>
    <message>
        <source>The page shown</source>
        <translation>Показанная страница</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Function</source>
        <translation>Функция</translation>
    </message>
    <message>
        <source>Declaration</source>
        <translation>Объявление</translation>
    </message>
    <message>
        <source>Functions of the program; double-click inserts a call</source>
        <translation>Функции программы; двойной щелчок вставляет вызов</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Страница</translation>
    </message>
    <message>
        <source>Script</source>
        <translation>Сценарий</translation>
    </message>
    <message>
        <source>%1: %2 x %3 mm</source>
        <translation>%1: %2 x %3 мм</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Без имени</translation>
    </message>
    <message>
        <source>Report designer - %1[*]</source>
        <translation>Дизайнер отчетов - %1[*]</translation>
    </message>
    <message>
        <source>Report templates (*.%1);;All files (*)</source>
        <translation>Шаблоны отчетов (*.%1);;Все файлы (*)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>These names are used more than once: %1. Rename them before saving.</source>
        <translation>Эти имена использованы несколько раз: %1. Переименуйте их перед сохранением.</translation>
    </message>
    <message>
        <source>Cannot write %1.</source>
        <translation>Не удалось записать %1.</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Отчет</translation>
    </message>
    <message>
        <source>Save report</source>
        <translation>Сохранение отчета</translation>
    </message>
    <message>
        <source>Open report</source>
        <translation>Открытие отчета</translation>
    </message>
    <message>
        <source>The file %1 was not found.</source>
        <translation>Файл %1 не найден.</translation>
    </message>
    <message>
        <source>New from template</source>
        <translation>Новый по шаблону</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Предварительный просмотр</translation>
    </message>
    <message>
        <source>Report designer</source>
        <translation>Дизайнер отчетов</translation>
    </message>
    <message>
        <source>The report has been changed. Save the changes?</source>
        <translation>Отчет изменен. Сохранить изменения?</translation>
    </message>
    <message>
        <source>Ellipse</source>
        <translation>Эллипс</translation>
    </message>
    <message>
        <source>Insert an ellipse: click or drag on a band</source>
        <translation>Вставить эллипс: щелкните или протяните по бэнду</translation>
    </message>
    <message>
        <source>Barcode</source>
        <translation>Штрихкод</translation>
    </message>
    <message>
        <source>Insert a barcode (Code 128, EAN-13): click or drag on a band</source>
        <translation>Вставить штрихкод (Code 128, EAN-13): щелкните или протяните по бэнду</translation>
    </message>
    <message>
        <source>QR code</source>
        <translation>QR-код</translation>
    </message>
    <message>
        <source>Insert a QR code: click or drag on a band</source>
        <translation>Вставить QR-код: щелкните или протяните по бэнду</translation>
    </message>
    <message>
        <source>Chart</source>
        <translation>Диаграмма</translation>
    </message>
    <message>
        <source>Insert a chart: click or drag on a band</source>
        <translation>Вставить диаграмму: щелкните или протяните по бэнду</translation>
    </message>
    <message>
        <source>an unnamed report</source>
        <translation>безымянный отчёт</translation>
    </message>
    <message>
        <source>The designer was closed without saving %1 on %2. Recover the changes made then?</source>
        <translation>Дизайнер был закрыт без сохранения: %1, %2. Восстановить сделанные тогда изменения?</translation>
    </message>
    <message>
        <source>Recover changes</source>
        <translation>Восстановить изменения</translation>
    </message>
    <message>
        <source>&amp;Variables...</source>
        <translation>&amp;Переменные...</translation>
    </message>
    <message>
        <source>The report's variables and the expressions that give their values</source>
        <translation>Переменные отчёта и выражения, дающие их значения</translation>
    </message>
    <message>
        <source>&amp;Styles...</source>
        <translation>&amp;Стили...</translation>
    </message>
    <message>
        <source>Named styles of font, colours and frame that objects take</source>
        <translation>Именованные стили шрифта, цветов и рамки для объектов</translation>
    </message>
    <message>
        <source>&amp;Report</source>
        <translation>&amp;Отчёт</translation>
    </message>
    <message>
        <source>Variables</source>
        <translation>Переменные</translation>
    </message>
    <message>
        <source>Styles</source>
        <translation>Стили</translation>
    </message>
</context>
<context>
    <name>report::EngineProgress</name>
    <message>
        <source>Preparing the report...</source>
        <translation>Построение отчета...</translation>
    </message>
    <message>
        <source>Printing...</source>
        <translation>Печать...</translation>
    </message>
    <message>
        <source>Exporting...</source>
        <translation>Экспорт...</translation>
    </message>
    <message>
        <source>Preparing the report: page %1</source>
        <translation>Построение отчета: страница %1</translation>
    </message>
</context>
<context>
    <name>report::PageSetupDialog</name>
    <message>
        <source>Page setup</source>
        <translation>Параметры страницы</translation>
    </message>
    <message>
        <source>Paper</source>
        <translation>Бумага</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Особый</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Размер:</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Ширина:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Высота:</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Ориентация</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Книжная</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Альбомная</translation>
    </message>
    <message>
        <source>Margins</source>
        <translation>Поля</translation>
    </message>
    <message>
        <source>Left:</source>
        <translation>Слева:</translation>
    </message>
    <message>
        <source>Right:</source>
        <translation>Справа:</translation>
    </message>
    <message>
        <source>Top:</source>
        <translation>Сверху:</translation>
    </message>
    <message>
        <source>Bottom:</source>
        <translation>Снизу:</translation>
    </message>
</context>
<context>
    <name>report::PreviewWindow</name>
    <message>
        <source>Warnings (%1): %2</source>
        <translation>Предупреждения (%1): %2</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Предварительный просмотр</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Печать</translation>
    </message>
    <message>
        <source>Print the report</source>
        <translation>Напечатать отчет</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Open a saved prepared report</source>
        <translation>Открыть сохраненный построенный отчет</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Save the prepared report to a file</source>
        <translation>Сохранить построенный отчет в файл</translation>
    </message>
    <message>
        <source>PDF file...</source>
        <translation>Файл PDF...</translation>
    </message>
    <message>
        <source>PNG pictures...</source>
        <translation>Рисунки PNG...</translation>
    </message>
    <message>
        <source>HTML page...</source>
        <translation>Страница HTML...</translation>
    </message>
    <message>
        <source>Excel workbook...</source>
        <translation>Книга Excel...</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>Export the report to a file</source>
        <translation>Экспортировать отчет в файл</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>Export to PDF in one click, into your documents folder</source>
        <translation>Экспорт в PDF одним щелчком, в папку документов</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Крупнее</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Мельче</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Найти</translation>
    </message>
    <message>
        <source>Find text in the report</source>
        <translation>Найти текст в отчете</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Далее</translation>
    </message>
    <message>
        <source>Next match</source>
        <translation>Следующее совпадение</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Previous match</source>
        <translation>Предыдущее совпадение</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>Эскизы</translation>
    </message>
    <message>
        <source>Show page thumbnails</source>
        <translation>Показать эскизы страниц</translation>
    </message>
    <message>
        <source>Page setup</source>
        <translation>Параметры страницы</translation>
    </message>
    <message>
        <source>Paper, orientation and margins</source>
        <translation>Бумага, ориентация и поля</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Правка</translation>
    </message>
    <message>
        <source>Edit the report in the designer</source>
        <translation>Править отчет в дизайнере</translation>
    </message>
    <message>
        <source>First page</source>
        <translation>Первая страница</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>Предыдущая страница</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>Следующая страница</translation>
    </message>
    <message>
        <source>Last page</source>
        <translation>Последняя страница</translation>
    </message>
    <message>
        <source>Page width</source>
        <translation>По ширине страницы</translation>
    </message>
    <message>
        <source>Whole page</source>
        <translation>Страница целиком</translation>
    </message>
    <message>
        <source>Actual size (100 %)</source>
        <translation>Натуральный размер (100 %)</translation>
    </message>
    <message>
        <source>Copy this page as a picture</source>
        <translation>Копировать эту страницу как рисунок</translation>
    </message>
    <message>
        <source>Prepare the report again</source>
        <translation>Построить отчет заново</translation>
    </message>
    <message>
        <source>Clear search marks</source>
        <translation>Убрать отметки поиска</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Инструменты</translation>
    </message>
    <message>
        <source>More actions</source>
        <translation>Другие действия</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Page number</source>
        <translation>Номер страницы</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Найти:</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>С учетом регистра</translation>
    </message>
    <message>
        <source>Preview - %1</source>
        <translation>Предварительный просмотр - %1</translation>
    </message>
    <message>
        <source> of %1 </source>
        <translation> из %1 </translation>
    </message>
    <message>
        <source>report</source>
        <translation>отчет</translation>
    </message>
    <message>
        <source>Saved: %1</source>
        <translation>Сохранено: %1</translation>
    </message>
    <message>
        <source>%1 is the reports folder: it holds the templates of every workstation. Choose another folder.</source>
        <translation>%1 — папка отчетов: в ней шаблоны всех рабочих мест. Выберите другую папку.</translation>
    </message>
    <message>
        <source>The export was cancelled; %1 was not written.</source>
        <translation>Экспорт отменен; файл %1 не записан.</translation>
    </message>
    <message>
        <source>Export to PDF</source>
        <translation>Экспорт в PDF</translation>
    </message>
    <message>
        <source>PDF (*.pdf)</source>
        <translation>PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Prepared reports (*.%1);;All files (*)</source>
        <translation>Построенные отчеты (*.%1);;Все файлы (*)</translation>
    </message>
    <message>
        <source>Open prepared report</source>
        <translation>Открытие построенного отчета</translation>
    </message>
    <message>
        <source>Cannot read %1.</source>
        <translation>Не удалось прочитать %1.</translation>
    </message>
    <message>
        <source>Save prepared report</source>
        <translation>Сохранение построенного отчета</translation>
    </message>
    <message>
        <source>Cannot write %1.</source>
        <translation>Не удалось записать %1.</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Не найдено</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 из %2</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>Рисунки PNG (*.png)</translation>
    </message>
    <message>
        <source>Excel workbook (*.xlsx)</source>
        <translation>Книга Excel (*.xlsx)</translation>
    </message>
</context>
<context>
    <name>report::PropertyPanel</name>
    <message>
        <source>Stacked bars</source>
        <translation>Столбцы друг на друге</translation>
    </message>
    <message>
        <source>Bars of several series on top of each other instead of side by side</source>
        <translation>Столбцы нескольких рядов друг на друге, а не рядом</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>Ряд</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>Several series, each with its name in the legend, its value on each row (or its place in each point of the values: [label, v1, v2, ...]) and its colour (double-click). Without series the chart draws the one value above.</source>
        <translation>Несколько рядов, у каждого имя в легенде, значение в каждой строке (или место в каждой точке значений: [подпись, з1, з2, ...]) и цвет (двойной щелчок). Без рядов диаграмма рисует одно значение, заданное выше.</translation>
    </message>
    <message>
        <source>Add series</source>
        <translation>Добавить ряд</translation>
    </message>
    <message>
        <source>Remove series</source>
        <translation>Удалить ряд</translation>
    </message>
    <message>
        <source>Chart series</source>
        <translation>Ряды диаграммы</translation>
    </message>
    <message>
        <source>Series %1</source>
        <translation>Ряд %1</translation>
    </message>
    <message>
        <source>auto</source>
        <translation>авто</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Object</source>
        <translation>Объект</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Видимый</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Имя:</translation>
    </message>
    <message>
        <source>Left:</source>
        <translation>Слева:</translation>
    </message>
    <message>
        <source>Top:</source>
        <translation>Сверху:</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Ширина:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Высота:</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>The name &quot;%1&quot; is empty or already taken.</source>
        <translation>Имя «%1» пустое или уже занято.</translation>
    </message>
    <message>
        <source>Position and size</source>
        <translation>Положение и размер</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Текст</translation>
    </message>
    <message>
        <source>The text; [expression] or [dataset.&quot;field&quot;] shows a value. Drop a field here to insert it.</source>
        <translation>Текст; [выражение] или [набор.&quot;поле&quot;] показывает значение. Перетащите сюда поле, чтобы вставить его.</translation>
    </message>
    <message>
        <source>Expressions in brackets</source>
        <translation>Выражения в скобках</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Полужирный</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Курсив</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>Подчеркнутый</translation>
    </message>
    <message>
        <source>Choose the font in a dialog</source>
        <translation>Выбрать шрифт в диалоге</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Слева</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>По центру</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Справа</translation>
    </message>
    <message>
        <source>Justify</source>
        <translation>По ширине</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Сверху</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Снизу</translation>
    </message>
    <message>
        <source>Word wrap</source>
        <translation>Перенос слов</translation>
    </message>
    <message>
        <source>Grow to fit the text</source>
        <translation>Растягивать по тексту</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Общий</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Число</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Date and time</source>
        <translation>Дата и время</translation>
    </message>
    <message>
        <source>Font:</source>
        <translation>Шрифт:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Размер:</translation>
    </message>
    <message>
        <source>Colour:</source>
        <translation>Цвет:</translation>
    </message>
    <message>
        <source>Horizontal:</source>
        <translation>По горизонтали:</translation>
    </message>
    <message>
        <source>Vertical:</source>
        <translation>По вертикали:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Формат:</translation>
    </message>
    <message>
        <source>Decimals:</source>
        <translation>Знаков после запятой:</translation>
    </message>
    <message>
        <source>Pattern:</source>
        <translation>Шаблон:</translation>
    </message>
    <message>
        <source>Expressions</source>
        <translation>Выражения</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Шрифт</translation>
    </message>
    <message>
        <source>Font size</source>
        <translation>Размер шрифта</translation>
    </message>
    <message>
        <source>Text colour</source>
        <translation>Цвет текста</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>Выравнивание</translation>
    </message>
    <message>
        <source>Grow to fit</source>
        <translation>Растягивание</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Формат</translation>
    </message>
    <message>
        <source>Decimals</source>
        <translation>Знаки после запятой</translation>
    </message>
    <message>
        <source>Frame and fill</source>
        <translation>Рамка и заливка</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Lines:</source>
        <translation>Линии:</translation>
    </message>
    <message>
        <source>Fill:</source>
        <translation>Заливка:</translation>
    </message>
    <message>
        <source>Frame</source>
        <translation>Рамка</translation>
    </message>
    <message>
        <source>Frame width</source>
        <translation>Толщина рамки</translation>
    </message>
    <message>
        <source>Frame colour</source>
        <translation>Цвет рамки</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>Заливка</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Рисунок</translation>
    </message>
    <message>
        <source>Load from file...</source>
        <translation>Загрузить из файла...</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>Stretch</source>
        <translation>Растянуть</translation>
    </message>
    <message>
        <source>Keep aspect</source>
        <translation>С сохранением пропорций</translation>
    </message>
    <message>
        <source>Centre</source>
        <translation>По центру</translation>
    </message>
    <message>
        <source>Natural size</source>
        <translation>Натуральный размер</translation>
    </message>
    <message>
        <source>Fit:</source>
        <translation>Размещение:</translation>
    </message>
    <message>
        <source>From field:</source>
        <translation>Из поля:</translation>
    </message>
    <message>
        <source>Clear picture</source>
        <translation>Очистка рисунка</translation>
    </message>
    <message>
        <source>Picture fit</source>
        <translation>Размещение рисунка</translation>
    </message>
    <message>
        <source>Picture field</source>
        <translation>Поле рисунка</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Линия</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>Сплошная</translation>
    </message>
    <message>
        <source>Dash</source>
        <translation>Штрих</translation>
    </message>
    <message>
        <source>Dot</source>
        <translation>Точки</translation>
    </message>
    <message>
        <source>Dash dot</source>
        <translation>Штрих-пунктир</translation>
    </message>
    <message>
        <source>Bottom left to top right</source>
        <translation>Снизу слева вверх направо</translation>
    </message>
    <message>
        <source>Style:</source>
        <translation>Стиль:</translation>
    </message>
    <message>
        <source>Line colour</source>
        <translation>Цвет линии</translation>
    </message>
    <message>
        <source>Line width</source>
        <translation>Толщина линии</translation>
    </message>
    <message>
        <source>Line style</source>
        <translation>Стиль линии</translation>
    </message>
    <message>
        <source>Line direction</source>
        <translation>Направление линии</translation>
    </message>
    <message>
        <source>Band</source>
        <translation>Бэнд</translation>
    </message>
    <message>
        <source>Grow with its objects</source>
        <translation>Растягивать по объектам</translation>
    </message>
    <message>
        <source>Start a new page</source>
        <translation>Начинать с новой страницы</translation>
    </message>
    <message>
        <source>Keep together on one page</source>
        <translation>Не разрывать между страницами</translation>
    </message>
    <message>
        <source>Print on the first page</source>
        <translation>Печатать на первой странице</translation>
    </message>
    <message>
        <source>Kind:</source>
        <translation>Вид:</translation>
    </message>
    <message>
        <source>Dataset:</source>
        <translation>Набор данных:</translation>
    </message>
    <message>
        <source>Group by:</source>
        <translation>Группировать по:</translation>
    </message>
    <message>
        <source>Band kind</source>
        <translation>Вид бэнда</translation>
    </message>
    <message>
        <source>Band dataset</source>
        <translation>Набор данных бэнда</translation>
    </message>
    <message>
        <source>Group condition</source>
        <translation>Условие группы</translation>
    </message>
    <message>
        <source>Band stretch</source>
        <translation>Растягивание бэнда</translation>
    </message>
    <message>
        <source>Keep together</source>
        <translation>Не разрывать</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>События</translation>
    </message>
    <message>
        <source>Write the handler in the script</source>
        <translation>Написать обработчик в сценарии</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Событие</translation>
    </message>
    <message>
        <source>Before print:</source>
        <translation>Перед печатью:</translation>
    </message>
    <message>
        <source>After print:</source>
        <translation>После печати:</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Страница</translation>
    </message>
    <message>
        <source>Page setup...</source>
        <translation>Параметры страницы...</translation>
    </message>
    <message>
        <source>No colour</source>
        <translation>Без цвета</translation>
    </message>
    <message>
        <source>Load picture</source>
        <translation>Загрузка рисунка</translation>
    </message>
    <message>
        <source>Pictures (%1)</source>
        <translation>Рисунки (%1)</translation>
    </message>
    <message>
        <source>Cannot read a picture from %1: %2</source>
        <translation>Не удалось прочитать рисунок из %1: %2</translation>
    </message>
    <message>
        <source>%1 objects</source>
        <translation>Объектов: %1</translation>
    </message>
    <message>
        <source>Paper %1 x %2 mm, %3
Margins: left %4, top %5, right %6, bottom %7 mm</source>
        <translation>Бумага %1 x %2 мм, %3
Поля: слева %4, сверху %5, справа %6, снизу %7 мм</translation>
    </message>
    <message>
        <source>landscape</source>
        <translation>альбомная</translation>
    </message>
    <message>
        <source>portrait</source>
        <translation>книжная</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Фигура</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Прямоугольник</translation>
    </message>
    <message>
        <source>Rounded rectangle</source>
        <translation>Скруглённый прямоугольник</translation>
    </message>
    <message>
        <source>Ellipse</source>
        <translation>Эллипс</translation>
    </message>
    <message>
        <source>Shape:</source>
        <translation>Фигура:</translation>
    </message>
    <message>
        <source>Corner radius:</source>
        <translation>Радиус углов:</translation>
    </message>
    <message>
        <source>Corner radius</source>
        <translation>Радиус углов</translation>
    </message>
    <message>
        <source>Barcode</source>
        <translation>Штрихкод</translation>
    </message>
    <message>
        <source>Code 128</source>
        <translation>Code 128</translation>
    </message>
    <message>
        <source>EAN-13</source>
        <translation>EAN-13</translation>
    </message>
    <message>
        <source>QR code</source>
        <translation>QR-код</translation>
    </message>
    <message>
        <source>L (7 % may be lost)</source>
        <translation>L (до 7 % повреждений)</translation>
    </message>
    <message>
        <source>M (15 % may be lost)</source>
        <translation>M (до 15 % повреждений)</translation>
    </message>
    <message>
        <source>Q (25 % may be lost)</source>
        <translation>Q (до 25 % повреждений)</translation>
    </message>
    <message>
        <source>H (30 % may be lost)</source>
        <translation>H (до 30 % повреждений)</translation>
    </message>
    <message>
        <source>Data under the bars</source>
        <translation>Данные под штрихами</translation>
    </message>
    <message>
        <source>Error correction:</source>
        <translation>Коррекция ошибок:</translation>
    </message>
    <message>
        <source>Barcode kind</source>
        <translation>Вид штрихкода</translation>
    </message>
    <message>
        <source>Error correction</source>
        <translation>Коррекция ошибок</translation>
    </message>
    <message>
        <source>Chart</source>
        <translation>Диаграмма</translation>
    </message>
    <message>
        <source>Bars</source>
        <translation>Столбцы</translation>
    </message>
    <message>
        <source>Pie</source>
        <translation>Круговая</translation>
    </message>
    <message>
        <source>Label:</source>
        <translation>Подпись:</translation>
    </message>
    <message>
        <source>Value:</source>
        <translation>Значение:</translation>
    </message>
    <message>
        <source>Or values:</source>
        <translation>Или значения:</translation>
    </message>
    <message>
        <source>An expression giving the values instead of a dataset: an array of numbers, of [label, value] pairs or of {label, value}</source>
        <translation>Выражение, дающее значения вместо набора данных: массив чисел, пар [подпись, значение] или объектов {label, value}</translation>
    </message>
    <message>
        <source>Series colour:</source>
        <translation>Цвет ряда:</translation>
    </message>
    <message>
        <source>Chart kind</source>
        <translation>Вид диаграммы</translation>
    </message>
    <message>
        <source>Chart dataset</source>
        <translation>Набор данных диаграммы</translation>
    </message>
    <message>
        <source>Chart label</source>
        <translation>Подпись диаграммы</translation>
    </message>
    <message>
        <source>Chart value</source>
        <translation>Значение диаграммы</translation>
    </message>
    <message>
        <source>Chart values</source>
        <translation>Значения диаграммы</translation>
    </message>
    <message>
        <source>Series colour</source>
        <translation>Цвет ряда</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Данные</translation>
    </message>
    <message>
        <source>Labels</source>
        <translation>Подписи</translation>
    </message>
    <message>
        <source>A named style of the report: its font, colours and frame replace the object's own</source>
        <translation>Именованный стиль отчёта: его шрифт, цвета и рамка заменяют собственные настройки объекта</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Стиль</translation>
    </message>
    <message>
        <source>(own settings)</source>
        <translation>(свои настройки)</translation>
    </message>
    <message>
        <source>Turns the text counter-clockwise; turned by 90 or 270 degrees, a text that grows to fit grows as tall as its lines are long</source>
        <translation>Поворачивает текст против часовой стрелки; повернутый на 90 или 270 градусов текст, растущий по содержимому, вырастает до длины своих строк</translation>
    </message>
    <message>
        <source>Shrink the font to fit</source>
        <translation>Уменьшать шрифт, чтобы текст поместился</translation>
    </message>
    <message>
        <source>Width follows the text</source>
        <translation>Ширина по тексту</translation>
    </message>
    <message>
        <source>Hide when empty</source>
        <translation>Скрывать, если пусто</translation>
    </message>
    <message>
        <source>Rich text: &lt;b&gt;, &lt;i&gt;, &lt;u&gt;, &lt;font color&gt;</source>
        <translation>Оформленный текст: &lt;b&gt;, &lt;i&gt;, &lt;u&gt;, &lt;font color&gt;</translation>
    </message>
    <message>
        <source>Rotation:</source>
        <translation>Поворот:</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>Shrink to fit</source>
        <translation>Уменьшать по размеру</translation>
    </message>
    <message>
        <source>Rich text</source>
        <translation>Оформленный текст</translation>
    </message>
    <message>
        <source>Repeat on every page of its rows</source>
        <translation>Повторять на каждой странице своих строк</translation>
    </message>
    <message>
        <source>Each group, or each row with its details, numbers its own pages</source>
        <translation>Своя нумерация страниц у каждой группы или у каждой строки с её подчинёнными</translation>
    </message>
    <message>
        <source>Keep with the last row</source>
        <translation>Не отрывать от последней строки</translation>
    </message>
    <message>
        <source>1 for a master, 2 for a detail, 3 for a sub-detail and deeper</source>
        <translation>1 — главные данные, 2 — подчиненные, 3 — вложенные в них и глубже</translation>
    </message>
    <message>
        <source>Across, then down</source>
        <translation>Слева направо, затем вниз</translation>
    </message>
    <message>
        <source>Down, then across</source>
        <translation>Сверху вниз, затем вправо</translation>
    </message>
    <message>
        <source>Level:</source>
        <translation>Уровень:</translation>
    </message>
    <message>
        <source>Columns:</source>
        <translation>Колонки:</translation>
    </message>
    <message>
        <source>Column gap:</source>
        <translation>Промежуток между колонками:</translation>
    </message>
    <message>
        <source>Order:</source>
        <translation>Порядок:</translation>
    </message>
    <message>
        <source>Repeat on every page</source>
        <translation>Повторять на каждой странице</translation>
    </message>
    <message>
        <source>Pages per group</source>
        <translation>Страницы по группам</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Уровень</translation>
    </message>
    <message>
        <source>Columns</source>
        <translation>Колонки</translation>
    </message>
    <message>
        <source>Column gap</source>
        <translation>Промежуток между колонками</translation>
    </message>
    <message>
        <source>Column order</source>
        <translation>Порядок колонок</translation>
    </message>
    <message>
        <source>Watermark</source>
        <translation>Водяной знак</translation>
    </message>
    <message>
        <source>Picture...</source>
        <translation>Картинка...</translation>
    </message>
    <message>
        <source>No picture</source>
        <translation>Без картинки</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Текст:</translation>
    </message>
    <message>
        <source>Angle:</source>
        <translation>Угол:</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Непрозрачность:</translation>
    </message>
    <message>
        <source>Watermark picture</source>
        <translation>Картинка водяного знака</translation>
    </message>
</context>
<context>
    <name>ui::DBGrid</name>
    <message>
        <source>The column &quot;%1&quot; takes a whole number; &quot;%2&quot; is not one. Correct it or press Esc.</source>
        <translation>В колонке «%1» должно быть целое число; «%2» им не является. Исправьте значение или нажмите Esc.</translation>
    </message>
    <message>
        <source>The column &quot;%1&quot; takes a number from %3 to %4; &quot;%2&quot; is beyond that. Correct it or press Esc.</source>
        <translation>В колонке «%1» должно быть число от %3 до %4; «%2» выходит за эти пределы. Исправьте значение или нажмите Esc.</translation>
    </message>
    <message>
        <source>The column &quot;%1&quot; takes a number such as 12,5; &quot;%2&quot; is not one. Correct it or press Esc.</source>
        <translation>В колонке «%1» должно быть число, например 12,5; «%2» им не является. Исправьте значение или нажмите Esc.</translation>
    </message>
    <message>
        <source>The column &quot;%1&quot; takes a date such as 31.12.2024; &quot;%2&quot; is not one. Correct it or press Esc.</source>
        <translation>В колонке «%1» должна быть дата, например 31.12.2024; «%2» ею не является. Исправьте значение или нажмите Esc.</translation>
    </message>
    <message>
        <source>The column &quot;%1&quot; takes True or False; &quot;%2&quot; is neither. Correct it or press Esc.</source>
        <translation>В колонке «%1» должно быть True или False; «%2» не подходит. Исправьте значение или нажмите Esc.</translation>
    </message>
    <message>
        <source>Delete record?</source>
        <translation>Удалить запись?</translation>
    </message>
</context>
<context>
    <name>ui::DateBox</name>
    <message>
        <source>There is no date %1. Type the day, the month and the year again, such as 31.12.2024.</source>
        <translation>Даты %1 не бывает. Введите день, месяц и год ещё раз, например 31.12.2024.</translation>
    </message>
</context>
<context>
    <name>ui::DBEdit</name>
    <message>
        <source>&quot;%1&quot; takes a whole number; &quot;%2&quot; is not one. Correct it.</source>
        <translation>В поле «%1» должно быть целое число; «%2» им не является. Исправьте значение.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; takes a date such as 31.12.2024; &quot;%2&quot; is not one. Correct it.</source>
        <translation>В поле «%1» должна быть дата, например 31.12.2024; «%2» ею не является. Исправьте значение.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; takes a number such as 12,5; &quot;%2&quot; is not one. Correct it.</source>
        <translation>В поле «%1» должно быть число, например 12,5; «%2» им не является. Исправьте значение.</translation>
    </message>
</context>
<context>
    <name>ui::ErrorBox</name>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
</context>
<context>
    <name>report::Barcode</name>
    <message>
        <source>EAN-13 takes 12 or 13 digits, not &quot;%1&quot;</source>
        <translation>EAN-13 состоит из 12 или 13 цифр, а не &quot;%1&quot;</translation>
    </message>
    <message>
        <source>the check digit of EAN-13 &quot;%1&quot; is wrong: it should be %2</source>
        <translation>неверная контрольная цифра EAN-13 &quot;%1&quot;: должна быть %2</translation>
    </message>
    <message>
        <source>the data is too long for a barcode (%1 characters)</source>
        <translation>данные слишком длинны для штрихкода (%1 знаков)</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>не хватает памяти</translation>
    </message>
    <message>
        <source>the data is too long for this barcode</source>
        <translation>данные слишком длинны для этого штрихкода</translation>
    </message>
    <message>
        <source>Code 128 takes only Latin letters, digits and signs, not &quot;%1&quot;</source>
        <translation>Code 128 принимает только латинские буквы, цифры и знаки, а не &quot;%1&quot;</translation>
    </message>
    <message>
        <source>the data cannot be encoded (%1)</source>
        <translation>данные нельзя закодировать (%1)</translation>
    </message>
    <message>
        <source>the data cannot be encoded</source>
        <translation>данные нельзя закодировать</translation>
    </message>
</context>
<context>
    <name>report::Chart</name>
    <message>
        <source>value %1 of the chart is not a number: &quot;%2&quot;</source>
        <translation>значение %1 диаграммы не число: &quot;%2&quot;</translation>
    </message>
    <message>
        <source>the chart's values are not an array</source>
        <translation>значения диаграммы не массив</translation>
    </message>
    <message>
        <source>the chart has more than %1 values</source>
        <translation>у диаграммы больше %1 значений</translation>
    </message>
    <message>
        <source>value %1 of the chart is not a [label, value] pair</source>
        <translation>значение %1 диаграммы не пара [подпись, значение]</translation>
    </message>
    <message>
        <source>the chart cannot walk the dataset &quot;%1&quot; while a band walks it; place the chart outside that band or give it an array of values</source>
        <translation>диаграмма не может обходить набор данных &quot;%1&quot;, пока его обходит бэнд; поместите диаграмму вне этого бэнда или задайте ей массив значений</translation>
    </message>
    <message>
        <source>the chart has a dataset but no value expression</source>
        <translation>у диаграммы задан набор данных, но нет выражения значения</translation>
    </message>
    <message>
        <source>the chart has more than %1 series</source>
        <translation>у диаграммы больше %1 рядов</translation>
    </message>
    <message>
        <source>value %1 of the chart has fewer than %2 values, one per series</source>
        <translation>в значении %1 диаграммы меньше %2 значений, по одному на ряд</translation>
    </message>
    <message>
        <source>value %1 of the chart has no values, one per series</source>
        <translation>в значении %1 диаграммы нет значений, по одному на ряд</translation>
    </message>
    <message>
        <source>series %1 of the chart has no value expression</source>
        <translation>у ряда %1 диаграммы нет выражения значения</translation>
    </message>
</context>
<context>
    <name>report::VariablesDialog</name>
    <message>
        <source>Report variables</source>
        <translation>Переменные отчёта</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Expression</source>
        <translation>Выражение</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>A variable with the expression &quot;%1&quot; has no name.</source>
        <translation>У переменной с выражением &quot;%1&quot; нет имени.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be a variable's name: use letters, digits and _, starting with a letter.</source>
        <translation>&quot;%1&quot; не может быть именем переменной: используйте буквы, цифры и _, начиная с буквы.</translation>
    </message>
    <message>
        <source>The variable &quot;%1&quot; is there twice.</source>
        <translation>Переменная &quot;%1&quot; указана дважды.</translation>
    </message>
</context>
<context>
    <name>report::StylesDialog</name>
    <message>
        <source>Report styles</source>
        <translation>Стили отчёта</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Sample text</source>
        <translation>Пример текста</translation>
    </message>
    <message>
        <source>Frame on every side</source>
        <translation>Рамка со всех сторон</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> мм</translation>
    </message>
    <message>
        <source>Font:</source>
        <translation>Шрифт:</translation>
    </message>
    <message>
        <source>Text colour:</source>
        <translation>Цвет текста:</translation>
    </message>
    <message>
        <source>Fill:</source>
        <translation>Заливка:</translation>
    </message>
    <message>
        <source>Frame width:</source>
        <translation>Толщина рамки:</translation>
    </message>
    <message>
        <source>Frame colour:</source>
        <translation>Цвет рамки:</translation>
    </message>
    <message>
        <source>Style%1</source>
        <translation>Стиль%1</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Every style needs a name.</source>
        <translation>У каждого стиля должно быть имя.</translation>
    </message>
    <message>
        <source>The style &quot;%1&quot; is there twice.</source>
        <translation>Стиль &quot;%1&quot; указан дважды.</translation>
    </message>
</context>
<context>
    <name>report::ObjectTree</name>
    <message>
        <source>Shown in the designer. Hiding is saved with the report but is for the designer only: a hidden object still prints.</source>
        <translation>Показан в дизайнере. Скрытие сохраняется с отчетом, но действует только в дизайнере: скрытый объект все равно печатается.</translation>
    </message>
    <message>
        <source>Object</source>
        <translation>Объект</translation>
    </message>
    <message>
        <source>Shown</source>
        <translation>Показан</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>Закреплён</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Закрепить</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>Открепить</translation>
    </message>
</context>
</TS>
