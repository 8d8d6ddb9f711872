// The glossary the shipped translations follow: for each concept, how the Spanish
// names it and the term every other language's rows use for it, with the variants
// they must not use; then each language's typography. The note at the top of
// resources/translations/traducciones.tsv says the same in words: change both.
#pragma once

#include <initializer_list>

namespace pexalo::test::glossary {

enum Language { English = 2, Portuguese = 3, French = 4, Italian = 5, Spain = 6, Mexico = 7 };

// Patterns are regular expressions, matched without regard to letter case, with
// accented letters counted as letters by \b.
struct Term {
    Language language;
    const char *uses;              // the row must match it (nullptr: no requirement)
    const char *avoids = nullptr;  // and must not match it
};

// A rule applies to every group whose Spanish text matches `spanish`. Spain and
// Mexico are checked on their own row or, without one, on the Spanish text they
// fall back to: a missing regional row shows as the Spanish term.
struct Rule {
    const char *name;
    const char *spanish;
    std::initializer_list<Term> terms;
};

// Misspellings in the Spanish keys, which stay as the program writes them.
inline constexpr const char *misspeltSpanish
    = R"(\bdese\b|backsapce|\bdeben no pueden\b|\bordenes\b|descripcion\b|\bnum\.|)"
      R"(\bconfirme que desea\b|^atras$|\bdepositos\b|^si$|\bsub total\b|\s\s)";

inline const Rule terms[] = {
    {"remito", R"(\bremitos?\b)",
     {{English, R"(\bdelivery notes?\b)"},
      {Portuguese, R"(\bnotas? de entrega\b)", R"(\bguias?\b|\bremessas?\b)"},
      {French, R"(\bbons? de livraison\b|\bBL\b)", R"(\bbons?\b(?! de livraison))"},
      {Italian, R"(\bDDT\b)", R"(\bboll[ae]\b|\bdocument[oi] di trasporto\b)"},
      {Spain, R"(\balbar[aá]n(es)?\b)", R"(\bremit|\bremisi)"},
      {Mexico, R"(\bremisi(ón|ones)\b)", R"(\bremitos?\b)"}}},
    {"lote", R"(\blotes?\b)",
     {{English, R"(\bbatch(es)?\b)", R"(\blots?\b)"},
      {Portuguese, R"(\blotes?\b)"},
      {French, R"(\blots?\b)"},
      {Italian, R"(\blott[oi]\b)"},
      {Spain, R"(\blotes?\b)"},
      {Mexico, R"(\blotes?\b)"}}},
    {"depósito", R"(\bdep[oó]sitos?\b|\bdep\.)",
     {{English, R"(\bwarehouses?\b)"},
      {Portuguese, R"(\bdep[oó]sitos?\b)"},
      {French, R"(\bentrepôts?\b)", R"(\bdépôts?\b)"},
      {Italian, R"(\bmagazzin[oi]\b)"},
      {Spain, R"(\balmac[eé]n(es)?\b)", R"(\bdep[oó]sito)"},
      {Mexico, R"(\balmac[eé]n(es)?\b)", R"(\bdep[oó]sito)"}}},
    {"sector", R"(\bsector(es)?\b)",
     {{English, R"(\bsectors?\b)", R"(\bdepartment)"},
      {Portuguese, R"(\bsetor(es)?\b)"},
      {French, R"(\bsecteurs?\b)", R"(\bservice)"},
      {Italian, R"(\bsettor[ei]\b)", R"(\brepart)"},
      {Spain, R"(\bsector(es)?\b)"},
      {Mexico, R"(\bsector(es)?\b)"}}},
    {"vencimiento", R"(\bvenc)",
     {{English, R"(\bexpir)"},
      {Portuguese, R"(\bvenc)", R"(\bvalidade\b)"},
      {French, R"(\bpéremption\b)", R"(\bexpir)"},
      {Italian, R"(\bscad)"},
      {Spain, R"(\bcaduc)", R"(\bvenc)"},
      {Mexico, R"(\bcaduc)", R"(\bvenc)"}}},
    {"ganancias", R"(\bganancias?\b)",
     {{English, R"(\bprofit)"},
      {Portuguese, R"(\blucro)"},
      {French, R"(\bbénéfices?\b)", R"(\bmarge\b)"},
      {Italian, R"(\butil[ei]\b)", R"(\bguadagn)"},
      {Spain, R"(\bbeneficios?\b)", R"(\bganancia)"},
      {Mexico, R"(\bganancias?\b)"}}},
    {"stock", R"(\bstock\b)",
     {{English, R"(\bstock\b)"},
      {Portuguese, R"(\bestoque\b)"},
      {French, R"(\bstock\b)"},
      {Italian, R"(\bscort[ae]\b)", R"(\bgiacenz)"},
      {Spain, R"(\bstock\b)", R"(\bexistencia)"},
      {Mexico, R"(\binventario\b)", R"(\bexistencia|\bstock\b)"}}},
    // A bare "Annuler" or "Annulla" is the Cancel button: voiding names its document.
    {"anular", R"(\banula(r|do|da)?\b)",
     {{English, R"(\bvoid)"},
      {Portuguese, R"(\banula)"},
      {French, R"(\bannul)", R"(^annuler$)"},
      {Italian, R"(\bannull)", R"(^annulla$)"},
      {Spain, R"(\banula)"},
      {Mexico, R"(\banula)", R"(\bcancel)"}}},
    // Portuguese registers a record and "informs" a value.
    {"ingresar", R"(\bingres(ar|e|ó|ad[oa]s?)\b)",
     {{English, R"(\benter)"},
      {Portuguese, R"(\bregistr|\binform)", R"(\bcadastr|\binser|\blanç|\bdigit)"},
      {French, R"(\bsaisi)", R"(\bcréer\b)"},
      {Italian, R"(\binser)"},
      {Spain, R"(\bintrodu[cjz])", R"(\bingres|\bregistr)"},
      {Mexico, R"(\bingres)", R"(\bcaptur)"}}},
    {"agregar", R"(\bagreg)",
     {{English, R"(\badd)"},
      {Portuguese, R"(\badicion)"},
      {French, R"(\bajout)"},
      {Italian, R"(\baggiung)"},
      {Spain, R"(\bañad)", R"(\bagreg)"},
      {Mexico, R"(\bagreg)"}}},
    // The customers' and suppliers' ledger, not the bank account.
    {"cuenta corriente", R"(\bcuenta corriente\b)",
     {{English, R"(\baccount statements?\b)", R"(\bcurrent account)"},
      {Portuguese, R"(\bconta corrente\b)"},
      {French, R"(\brelevés? de compte\b)", R"(\bcomptes? courants?\b)"},
      {Italian, R"(\bestratt[oi] conto\b)", R"(\bcont[oi] corrent)"},
      {Spain, R"(\bcuenta corriente\b)"},
      {Mexico, R"(\bestado de cuenta\b)", R"(\bcuenta corriente\b)"}}},
    // The line lists' moved-stock columns: a symmetric pair in every language.
    {"alta (stock in)", R"(^alta$)",
     {{English, R"(^in$)"},
      {Portuguese, R"(^entrada$)"},
      {French, R"(^entrée$)"},
      {Italian, R"(^entrata$)"},
      {Spain, R"(^alta$)"},
      {Mexico, R"(^alta$)"}}},
    {"baja (stock out)", R"(^baja$)",
     {{English, R"(^out$)"},
      {Portuguese, R"(^saída$)"},
      {French, R"(^sortie$)"},
      {Italian, R"(^uscita$)"},
      {Spain, R"(^baja$)"},
      {Mexico, R"(^baja$)"}}},
    {"egreso", R"(\begresos?\b)",
     {{English, R"(\boutgoing\b)", R"(\boutgoings\b)"},
      {Portuguese, R"(\bsaídas?\b)"},
      {French, R"(\bsorties?\b)"},
      {Italian, R"(\buscit[ae]\b)"},
      {Spain, R"(\bsalidas?\b)"},
      {Mexico, R"(\bsalidas?\b)"}}},
    // Stock going out, not goods sent off.
    {"salida", R"(\bsalidas?\b)",
     {{English, nullptr, R"(\bdispatch)"}}},
    {"observaciones", R"(\bobs\.|\bobservaciones\b)",
     {{English, R"(\bnotes\b)", R"(\bremarks?\b)"}}},
    // A list's title in capitals: "SALES LIST", never "LIST OF SALES".
    {"listado (a list's title)", R"(^lista(do)? de\b)",
     {{English, nullptr, R"(^list of\b)"}}},
    // Typing, Spain and Mexico "escriben": "digite" is another country's word.
    {"digite", R"(\bdigite\b)",
     {{Spain, R"(\bescriba\b)", R"(\bdigite\b)"}, {Mexico, R"(\bescriba\b)", R"(\bdigite\b)"}}},
    {"centro de costo", R"(\bcentros? de costo\b)",
     {{English, R"(\bcost centers?\b)", R"(\bcentre)"},
      {Portuguese, R"(\bcentros? de custo\b)"},
      {French, R"(\bcentres? de coût\b)"},
      {Italian, R"(\bcentr[oi] di costo\b)"},
      {Spain, R"(\bcentros? de coste\b)"},
      {Mexico, R"(\bcentros? de costo\b)"}}},
    {"costo", R"(\bcosto\b)",
     {{English, R"(\bcost\b)"},
      {Portuguese, R"(\bcusto\b)"},
      {French, R"(\bcoût\b)"},
      {Italian, R"(\bcosto\b)"},
      {Spain, R"(\bcoste\b)", R"(\bcosto\b)"},
      {Mexico, R"(\bcosto\b)"}}},
    {"presupuesto", R"(\bpresupuestos?\b|\bppto\.)",
     {{English, R"(\bquotes?\b)"},
      {Portuguese, R"(\borçamentos?\b|\borç\.)"},
      {French, R"(\bdevis\b)"},
      {Italian, R"(\bpreventiv|\bprev\.)"},
      {Spain, R"(\bpresupuestos?\b|\bpresup\.|\bppto\.)"},
      {Mexico, R"(\bcotizaci|\bcotiz\.)", R"(\bpresupuesto|\bppto\b)"}}},
    {"i.v.a.", R"(\bi\.v\.a\.|\biva\b)",
     {{English, R"(^vat\b)"},
      {Portuguese, R"(^iva\b)"},
      {French, R"(^tva\b)"},
      {Italian, R"(^iva\b)"},
      {Spain, R"(^iva\b)"},
      {Mexico, R"(^iva\b)"}}},
    {"reporte", R"(\breportes?\b)",
     {{English, R"(\breports?\b)"},
      {Portuguese, R"(\brelatórios?\b)"},
      {French, R"(\brapports?\b)"},
      {Italian, R"(\breport\b)"},
      {Spain, R"(\binformes?\b)", R"(\breporte)"},
      {Mexico, R"(\breportes?\b)"}}},
    {"modificar (a tool tip)", R"(^modificar\b)",
     {{English, R"(^change\b)"},
      {Portuguese, R"(^alterar\b)"},
      {French, R"(^modifier\b)"},
      {Italian, R"(^modificare\b)"}}},
    {"atrás (the back button)", R"(^atr[aá]s$)",
     {{English, R"(^back$)"},
      {Portuguese, R"(^voltar$)"},
      {French, R"(^retour$)"},
      {Italian, R"(^indietro$)"},
      {Spain, R"(^volver$)"},
      {Mexico, R"(^regresar$)"}}},
    // Brazil's tax ids, not Portugal's NIF.
    {"id. fiscal", R"(\bid\.\s?fiscal\b)",
     {{English, R"(\btax id\b)"},
      {Portuguese, R"(\bcpf/cnpj\b)", R"(\bnif\b)"},
      {French, R"(\bfiscal\b)"},
      {Italian, R"(\bfiscale\b)"},
      {Spain, R"(\bnif\b)"},
      {Mexico, R"(\brfc\b)"}}},
    // "Número" shortened before a noun.
    {"núm. (number sign)", R"(\b(núm|num|nro)\.|\bn[º°])",
     {{English, R"(\bno\.)"},
      {Portuguese, R"(\bnº)", R"(\bn\.º|\bn°)"},
      {French, R"(\bn°)"},
      {Italian, R"(\bn\.)"},
      {Spain, R"(\bn\.º)", R"(\bn[uú]m\.|\bnro\.|\bnº)"},
      {Mexico, R"(\bnúm\.)", R"(\bno\.|\bnum\.|\bnro\.|\bn\.?º)"}}},
    // The login window's label names the user ("&User:", "&Identifiant :"):
    // a sentence says so too, never "Login".
    {"login (in a sentence)", R"(^(?=.*\blogin\b).*\s)",
     {{English, nullptr, R"(\blogin\b)"},
      {Portuguese, nullptr, R"(\blogin\b)"},
      {French, nullptr, R"(\blogin\b)"},
      {Italian, nullptr, R"(\blogin\b)"},
      {Spain, nullptr, R"(\blogin\b)"},
      {Mexico, nullptr, R"(\blogin\b)"}}},
    // A file is an "archivo" in Spain too, as in every other row.
    {"archivo", R"(\barchivos?\b)",
     {{Spain, R"(\barchivos?\b)", R"(\bficheros?\b)"}}},
    // One rendering of the lot dialog's other lot, with or without its colon.
    {"otro lote", R"(^otro lote:?$)",
     {{English, R"(^another batch:?$)"},
      {Portuguese, R"(^outro lote:?$)"},
      {French, R"(^autre lot( :)?$)"},
      {Italian, R"(^altro lotto:?$)"}}},
    // The "save and new" buttons' tool tips say what the button does.
    {"guarda y crea (a tool tip)", R"(^guarda y crea\b)", {{English, R"(^saves and starts\b)"}}},
    // A return of a sale or of a purchase, one wording in Italian.
    {"devolución de ventas", R"(\bdevoluci(ón|ones) de ventas?\b)",
     {{Italian, R"(\bresi? di vendita\b)", R"(\bvendite\b)"}}},
    {"devolución de compras", R"(\bdevoluci(ón|ones) de compras?\b)",
     {{Italian, R"(\bresi? di acquisto\b)", R"(\bacquisti\b)"}}},
    // The regional rows do not copy the misspellings of the Spanish keys.
    {"misspelt spanish", misspeltSpanish,
     {{Spain, nullptr, misspeltSpanish}, {Mexico, nullptr, misspeltSpanish}}},
};

inline const Rule typography[] = {
    {"a blank before a colon in French only", R"(.)",
     {{English, nullptr, R"(\s:(\s|$))"},
      {Portuguese, nullptr, R"(\s:(\s|$))"},
      {French, nullptr, R"(\S[:?!](\s|$))"},
      {Italian, nullptr, R"(\s:(\s|$))"},
      {Spain, nullptr, R"(\s:(\s|$))"},
      {Mexico, nullptr, R"(\s:(\s|$))"}}},
    // Tool tips and messages that tell the user what to do; buttons ("Stampa")
    // keep the imperative.
    {"italian instructions in the infinitive",
     R"(^(ingresar|modificar|imprimir|agregar|abrir|eliminar|sumar|cambiar|anular|guardar|)"
     R"(editar|buscar|volver|ingrese|seleccione|confirme|verifique|digite)\s+)"
     R"((el|la|los|las|un|una|al|por|de|e|que)\b|^(verifique|confirme)$)",
     {{Italian, R"(^\S*(are|ere|ire)\b)"}}},
};

} // namespace pexalo::test::glossary
