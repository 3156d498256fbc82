// The stack's routing of one message among many registered transactions:
// a response among 1 to 1,000 client transactions, a retransmitted request
// among as many server transactions. The message always belongs to the
// transaction registered last, where a walk over the registry ends.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "ovra/events/eventloop.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/transactions/trans_nict.h"
#include "ovra/sip/transactions/trans_nist.h"
#include "ovra/sip/uriparser.h"

namespace {

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::ResponsePtr;

void ensureLoop() {
    static int argc = 1;
    static char name[] = "bench_ovra_sip_routing";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    if (!Ovra::Events::_globalEventloop) Ovra::Events::Initialize();
}

SmartPtr<RequestPtr> request(const char* method, int n) {
    SmartPtr<RequestPtr> r(new RequestPtr);
    r->setMethod(Bytes(method));
    r->setRequestUri(Ovra::Sip::parseUri(Bytes("sip:alice@127.0.0.1")));
    r->setTo(SmartPtr<Ovra::Sip::UriHeaderPtr>(
        new Ovra::Sip::UriHeaderPtr(Ovra::Sip::parseUri(Bytes("sip:alice@127.0.0.1")))));
    SmartPtr<Ovra::Sip::UriHeaderPtr> from(
        new Ovra::Sip::UriHeaderPtr(Ovra::Sip::parseUri(Bytes("sip:bob@127.0.0.1"))));
    from->setTag(Bytes("from-tag"));
    r->setFrom(from);
    r->setCallId(Bytes(("call-" + std::to_string(n)).c_str()));
    r->setCSeq(1);
    SmartPtr<Ovra::Sip::Headers::ViaPtr> via(new Ovra::Sip::Headers::ViaPtr);
    via->generateBranch();
    r->AppendVia(via);
    return r;
}

void BM_ResponseAmongClientTransactions(benchmark::State& state) {
    ensureLoop();
    SmartPtr<Ovra::Sip::StackPtr> stack(new Ovra::Sip::StackPtr);
    std::vector<SmartPtr<Ovra::Sip::Transactions::NictPtr>> clients;
    for (int i = 0; i < state.range(0); ++i) {
        SmartPtr<Ovra::Sip::Transactions::NictPtr> t(new Ovra::Sip::Transactions::NictPtr);
        t->Initialize(stack);
        t->m_Request = request("OPTIONS", i);
        stack->registerTransaction(t);
        clients.push_back(t);
    }
    // Not sent, so the transaction takes it and stays as it is.
    SmartPtr<ResponsePtr> response = clients.back()->m_Request->generateResponse();
    response->setStatusCode(200);
    for (auto _ : state) stack->incomingResponse(response);
    state.SetItemsProcessed(state.iterations());
    stack->Terminate();
}
BENCHMARK(BM_ResponseAmongClientTransactions)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);

void BM_RequestAmongServerTransactions(benchmark::State& state) {
    ensureLoop();
    SmartPtr<Ovra::Sip::StackPtr> stack(new Ovra::Sip::StackPtr);
    std::vector<SmartPtr<RequestPtr>> requests;
    for (int i = 0; i < state.range(0); ++i) {
        SmartPtr<Ovra::Sip::Transactions::NistPtr> t(new Ovra::Sip::Transactions::NistPtr);
        requests.push_back(request("MESSAGE", i));
        t->Initialize(stack, requests.back());
    }
    // Without a transport layer the server transaction sends nothing.
    SmartPtr<RequestPtr> retransmission = requests.back();
    for (auto _ : state) stack->incomingRequest(retransmission);
    state.SetItemsProcessed(state.iterations());
    stack->Terminate();
}
BENCHMARK(BM_RequestAmongServerTransactions)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
