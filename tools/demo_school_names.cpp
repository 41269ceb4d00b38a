/*
 * Supplies names in the letters of a given code page. LocalDemoNames tries one telling letter
 * after another to choose among three built-in sets, then copies from that set just the entries
 * that convert without a replaced character. The test for this is Fits, used both for choosing the
 * set and for filtering it. Lists left empty get plain ASCII substitutes, since the generator
 * draws from the people lists and divides by the number of courses.
 */
#include "tools/demo_school_names.h"

#include "engine/code_page.h"

namespace {

// The raw material for one script, before filtering. It may hold letters that a given code page of
// that script lacks.
struct NameSet {
  std::vector<std::string> schools;  // the first the code page can hold is taken
  std::vector<std::string> firstNames;
  std::vector<std::string> lastNames;
  std::vector<DemoCourse> courses;
};

// The set is built on the first call and lives until the program ends, so the reference stays
// valid. The second school name is the first without the № sign, for a code page that lacks that
// sign.
const NameSet& Cyrillic() {
  static const NameSet set{
      {"Средняя школа № 57", "Средняя школа 57"},
      {"Иван",   "Мария",     "Алексей",  "Елена",   "Дмитрий", "Ольга",    "Сергей", "Наталья",
       "Андрей", "Татьяна",   "Михаил",   "Анна",    "Николай", "Светлана", "Юрий",   "Ирина",
       "Павел",  "Екатерина", "Владимир", "Людмила", "Борис",   "Галина",   "Фёдор",  "Жанна"},
      {"Иванов",   "Смирнов", "Кузнецов",  "Попов",    "Васильев", "Петров",  "Соколов", "Михайлов",
       "Новиков",  "Фёдоров", "Морозов",   "Волков",   "Алексеев", "Лебедев", "Семёнов", "Егоров",
       "Павлов",   "Козлов",  "Степанов",  "Николаев", "Орлов",    "Андреев", "Макаров", "Жуков",
       "Щербаков", "Юдин",    "Эйдельман", "Цветков",  "Чернов",   "Шубин"},
      {{"ФИЗ", "Физика", "Science Lab"},
       {"МАТ", "Математика", "Room"},
       {"АЛГ", "Алгебра", "Room"},
       {"ГЕОМ", "Геометрия", "Room"},
       {"ХИМ", "Химия", "Science Lab"},
       {"БИО", "Биология", "Science Lab"},
       {"ИСТ", "История", "Room"},
       {"ГЕО", "География", "Room"},
       {"ЛИТ", "Литература", "Room"},
       {"РУС", "Русский язык", "Room"},
       {"АНГ", "Английский язык", "Room"},
       {"ИНФ", "Информатика", "Computer Lab"},
       {"МУЗ", "Музыка", "Music Room"},
       {"ФЗК", "Физкультура", "Gymnasium"},
       {"ИЗО", "Рисование", "Art Studio"},
       {"ТРУД", "Трудовое обучение", "Shop"}}};
  return set;
}

// Mixes Polish, Czech and Hungarian spellings, so filtering may thin out one language more than
// another. The places stay in English because Location compares them with its own words.
const NameSet& CentralEuropean() {
  static const NameSet set{
      {"Szkoła Podstawowa nr 3 w Łodzi", "Základní škola Brno"},
      {"Łukasz", "Małgorzata", "Paweł", "Agnieszka", "Michał", "Żaneta", "Jiří", "Šárka", "Tomáš",
       "Zuzana", "Ondřej", "Kateřina", "Grzegorz", "Bożena", "Wojciech", "Jolanta", "Ádám",
       "Zoltán"},
      {"Nowak",       "Kowalski",  "Wiśniewski", "Wójcik",  "Kowalczyk", "Kamiński",
       "Lewandowski", "Zieliński", "Szymański",  "Woźniak", "Dąbrowski", "Kozłowski",
       "Jankowski",   "Mazur",     "Dvořák",     "Novotný", "Svoboda",   "Černý",
       "Procházka",   "Kučera",    "Veselý",     "Horák",   "Němec",     "Pokorný",
       "Růžička",     "Šťastný",   "Ślusarczyk", "Żak"},
      {{"FIZ", "Fizyka", "Science Lab"},
       {"MAT", "Matematyka", "Room"},
       {"CHEM", "Chemia", "Science Lab"},
       {"BIOL", "Biologia", "Science Lab"},
       {"HIST", "Historia", "Room"},
       {"GEOG", "Geografia", "Room"},
       {"POL", "Język polski", "Room"},
       {"ANG", "Język angielski", "Room"},
       {"NIEM", "Język niemiecki", "Room"},
       {"WOS", "Wiedza o społeczeństwie", "Room"},
       {"INF", "Informatyka", "Computer Lab"},
       {"MUZ", "Muzyka", "Music Room"},
       {"WF", "Wychowanie fizyczne", "Gymnasium"},
       {"PLA", "Plastyka", "Art Studio"},
       {"ŻYW", "Żywienie", "Room"},
       {"TECH", "Technika", "Shop"}}};
  return set;
}

// Draws on several languages whose special letters need not all be in one code page, so a page may
// keep only some of them. The plain ASCII entries, among them the last school name, do not depend
// on such letters.
const NameSet& WesternEuropean() {
  static const NameSet set{
      {"Østbø skole", "Escola Secundária João de Deus", "Lincoln High School"},
      {"Øystein", "Åsa",    "Søren",     "Björn",  "Jørgen",    "Ingrid", "João",   "Conceição",
       "Gonçalo", "Inês",   "Sébastien", "Hélène", "Françoise", "Jürgen", "Ólafur", "Sigríður",
       "Ásgeir",  "Begoña", "Andrés",    "Kari",   "Nils",      "Maren"},
      {"Østergaard", "Sørensen",   "Åberg",  "Ødegård", "Gonçalves", "Magalhães",
       "Guimarães",  "Simões",     "Müller", "Schäfer", "Lefèvre",   "Côté",
       "Gagné",      "Jónsdóttir", "Muñoz",  "Ibáñez",  "Peña",      "Hansen",
       "Berg",       "Løvås",      "Brænne", "Ørsted"},
      {{"NOR", "Norsk", "Room"},
       {"MAT", "Matematikk", "Room"},
       {"FYS", "Fysikk", "Science Lab"},
       {"KJE", "Kjemi", "Science Lab"},
       {"BIO", "Biologi", "Science Lab"},
       {"HIS", "Historie", "Room"},
       {"GEO", "Geografi", "Room"},
       {"SAM", "Samfunnsfag", "Room"},
       {"ENG", "Engelsk", "Room"},
       {"MUS", "Musikk", "Music Room"},
       {"KRØ", "Kroppsøving", "Gymnasium"},
       {"KHÅ", "Kunst og håndverk", "Art Studio"},
       {"ØKO", "Økonomi", "Room"},
       {"POR", "Português", "Room"},
       {"EDF", "Educação Física", "Gymnasium"},
       {"INF", "Informática", "Computer Lab"}}};
  return set;
}

// Converts the text only to count the characters that had to be replaced; the converted text is
// thrown away. An empty text fits.
bool Fits(const std::string& utf8, std::uint16_t codePage) {
  std::size_t replaced = 0;
  Utf8ToCodePage(utf8, codePage, &replaced);
  return replaced == 0;
}

// Keeps the order of the list. The first school that fits is therefore the preferred one, and the
// same seed picks the same names each time.
std::vector<std::string> Fitting(const std::vector<std::string>& names, std::uint16_t cp) {
  std::vector<std::string> out;
  for (const std::string& n : names)
    if (Fits(n, cp)) out.push_back(n);
  return out;
}

}  // namespace

DemoNames LocalDemoNames(std::uint16_t codePage) {
  // The order of the tests matters: a code page that can write "Ж" gets the Cyrillic set whatever
  // else it holds, and "ł" is tried only after that. Western European is what remains, with no
  // test of its own.
  const NameSet& set = Fits("Ж", codePage)   ? Cyrillic()
                       : Fits("ł", codePage) ? CentralEuropean()
                                             : WesternEuropean();
  DemoNames names;
  const std::vector<std::string> schools = Fitting(set.schools, codePage);
  names.school = schools.empty() ? "Lincoln High School" : schools.front();
  names.firstNames = Fitting(set.firstNames, codePage);
  names.lastNames = Fitting(set.lastNames, codePage);
  // A course needs both its code and its subject to fit, as both go into the Class table. Without
  // Ø in the code page, "ØKO" is dropped while "NOR" stays. The place is plain ASCII and is not
  // tested.
  for (const DemoCourse& c : set.courses)
    if (Fits(c.code, codePage) && Fits(c.subject, codePage)) names.courses.push_back(c);
  // A code page that holds few of the set's letters still gets names of some kind.
  if (names.firstNames.empty()) names.firstNames = {"Nils", "Kari"};
  if (names.lastNames.empty()) names.lastNames = {"Hansen", "Berg"};
  // At least one course must remain, because the generator takes the class number modulo the
  // number of courses.
  if (names.courses.empty()) names.courses = {{"MAT", "Mathematics", "Room"}};
  return names;
}
